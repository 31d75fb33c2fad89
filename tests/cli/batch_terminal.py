"""zelkconv and zelkload from the shell with standard error on a pseudo-terminal.

Usage: batch_terminal.py BUILD_DIR SCRATCH_DIR

- The progress line follows a slow pipe: after each piece of the input the line shows the
  new count within 0.2 s, also when a piece comes right after the line was rewritten.
- Ctrl-C typed on the terminal: the terminal echoes ^C after the progress line, and the
  program's "Interrupted." stands on a line of its own below it.
Prints one FAIL line per fault and "failures: N"; exits 1 when N > 0.
"""

import os
import pty
import select
import signal
import sys
import time

LAG = 0.2  # the most the line may lag the count, in seconds

build, scratch = sys.argv[1], sys.argv[2]
failures = 0


def fail(text):
    global failures
    print("FAIL: " + text)
    failures += 1


class Run:
    """A program on a pseudo-terminal, reading its input from a FIFO the test writes."""

    def __init__(self, argv, fifo):
        self.output = b""
        self.times = []  # (time, length of self.output after the bytes that came then)
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            os.chdir(scratch)
            os.execv(argv[0], argv)
        # The program's open of the FIFO waits for this writer, and this open for it.
        self.writer = os.open(fifo, os.O_WRONLY)

    def read_for(self, seconds):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                return
            try:
                data = os.read(self.master, 65536)
            except OSError:  # the program ended and the terminal closed
                return
            if not data:
                return
            self.output += data
            self.times.append((time.monotonic(), len(self.output)))

    def seen_at(self, text, since):
        """The time at which `text` had arrived in the output, not before offset `since`."""
        at = self.output.find(text, since)
        if at < 0:
            return None
        for when, length in self.times:
            if length >= at + len(text):
                return when
        return None

    def write(self, data):
        os.write(self.writer, data)
        return time.monotonic(), len(self.output)

    def finish(self):
        os.close(self.writer)
        self.read_for(5)
        _, status = os.waitpid(self.pid, 0)
        os.close(self.master)
        return os.waitstatus_to_exitcode(status)


def screen_lines(output):
    """The terminal's lines after `output`: CR goes back to the line's start, LF (after the
    terminal's CR) to the next line, other bytes overwrite."""
    lines, line, col = [], [], 0
    for byte in output.decode("latin-1"):
        if byte == "\r":
            col = 0
        elif byte == "\n":
            lines.append("".join(line).rstrip())
            line, col = [], 0
        else:
            if col < len(line):
                line[col] = byte
            else:
                line.append(byte)
            col += 1
    lines.append("".join(line).rstrip())
    return lines


def follows_slow_pipe(name, argv, start, piece, per_piece, unit):
    """Writes `start`, then pairs of pieces of the input half a second apart; each count must
    be shown within LAG of its piece's write. The second piece of a pair comes 30 ms after
    the first, when the line has just been rewritten for it."""
    fifo = os.path.join(scratch, name + ".fifo")
    os.mkfifo(fifo)
    run = Run(argv + [fifo], fifo)
    run.write(start)
    count = 0
    sent = []  # (count, time written, output offset then)
    for pair in range(3):
        run.read_for(0.5)
        for second in (False, True):
            if second:
                run.read_for(0.03)
            at, offset = run.write(piece)
            count += per_piece
            sent.append((count, at, offset))
    run.read_for(LAG + 0.3)
    program = os.path.basename(argv[0])
    for count, at, offset in sent:
        text = ("%s: %s %s" % (program, format(count, ","), unit)).encode()
        seen = run.seen_at(text, offset)
        if seen is None:
            fail("%s: '%s' never shown" % (name, text.decode()))
        elif seen - at > LAG:
            fail("%s: '%s' shown %.3f s after its piece came, more than %.1f s"
                 % (name, text.decode(), seen - at, LAG))
    code = run.finish()
    if code != 0:
        fail("%s: exit %d, not 0" % (name, code))
    os.unlink(fifo)


medline = b"".join(b"PMID- %d\r\nTI  - A title\r\nAU  - Smith A\r\n\r\n" % i for i in range(5))
follows_slow_pipe("zelkconv", [os.path.join(build, "zelkconv"), "-t", "M", "-o", "slow"],
                  b"", medline, 20, "lines")
zex = b"".join(b"A1: Smith, A.\r\nT1: Title %d\r\n**\r\n" % i for i in range(10))
follows_slow_pipe("zelkload", [os.path.join(build, "zelkload"), "-c", "slowdb"],
                  b"**\r\n", zex, 10, "records")

# Ctrl-C while a conversion waits on its pipe, the progress line shown.
fifo = os.path.join(scratch, "break.fifo")
os.mkfifo(fifo)
run = Run([os.path.join(build, "zelkconv"), "-t", "M", "-o", "break", fifo], fifo)
run.write(medline)
run.read_for(0.5)
os.write(run.master, b"\x03")
run.read_for(1)
code = run.finish()
if code != 128 + signal.SIGINT:
    fail("Ctrl-C: exit %d, not %d" % (code, 128 + signal.SIGINT))
lines = screen_lines(run.output)
if "zelkconv: Interrupted." not in lines:
    fail("Ctrl-C: no line 'zelkconv: Interrupted.' of its own: %r" % lines)
if not any(line.startswith("zelkconv: 20 lines") and line.endswith("^C") for line in lines):
    fail("Ctrl-C: the progress line and the echoed ^C are not left standing: %r" % lines)

print("failures: %d" % failures)
sys.exit(1 if failures else 0)
