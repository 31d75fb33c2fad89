#!/usr/bin/env python3
"""Checks a ZELK data file against the ZEX text that was loaded into it.

The expected records are built here on their own, from the ZEX reading rules and the stored
record layout, so that a fault in the program's reader or record builder shows as a
difference:

  zelkload_records.py closed DAT ZEX [--before N] [--prefix | --more]
      The data file was closed correctly (update flag 0, header counts equal to the slots in
      the file). Its slots after the first N (default 0) hold the records of ZEX, in order,
      and they are the last slots: all of the records, or with --prefix the first ones (a
      load that was stopped). With --more, further slots may follow them. Prints the number
      of records of ZEX found.
  zelkload_records.py crashed DAT ZEX
      The run was killed during the load of ZEX into a new database: the update flag is 1,
      and every whole slot in the file holds the matching record of ZEX. Prints that number.
  zelkload_records.py count ZEX
      Prints the number of records ZEX holds.
"""

import struct
import sys

RECORD = 1071
# (label, offset of the slot, capacity), in the order of the stored record.
LAYOUT = [
    ("A1", 4, 70), ("A2", 75, 70), ("T1", 146, 70), ("T2", 217, 70), ("T3", 288, 70),
    ("PB", 359, 70), ("P2", 430, 70), ("CL", 501, 40), ("SU", 542, 30), ("DE", 573, 60),
    ("N1", 645, 70), ("N2", 716, 70), ("N3", 787, 70), ("N4", 858, 70), ("N5", 929, 70),
    ("N6", 1000, 70),
]
LABELS = {(label + ": ").encode(): (offset, cap) for label, offset, cap in LAYOUT}


def zex_lines(data):
    """DOS lines: CR ends a line, an LF right after it belongs to it, Ctrl-Z ends the text,
    a line keeps its first 255 bytes. A generator: a stopped load reads only what it needs."""
    end = data.find(b"\x1a")
    if end < 0:
        end = len(data)
    pos = 0
    while pos < end:
        cr = data.find(b"\r", pos, end)
        if cr < 0:
            yield data[pos:end][:255]
            return
        yield data[pos:min(cr, pos + 255)]
        pos = cr + 1
        if data[pos:pos + 1] == b"\n":
            pos += 1


def expected_records(zex_path):
    """The records of a ZEX file by its reading rules, as stored 1071-byte blocks."""
    with open(zex_path, "rb") as f:
        data = f.read()
    fields = {}
    first = True
    for line in zex_lines(data):
        if first:  # the first line is never examined
            first = False
            continue
        if b"**" in line:
            rec = bytearray(RECORD)
            for offset, text in fields.values():
                rec[offset] = len(text)
                rec[offset + 1:offset + 1 + len(text)] = text
            yield bytes(rec)
            fields = {}
            continue
        slot = LABELS.get(line[:4])
        if slot is not None:
            offset, cap = slot
            fields[offset] = (offset, line[4:4 + cap])


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def header(dat):
    if len(dat) < 21:
        fail("data file shorter than its header")
    free_head, free_count, slots, length = struct.unpack("<iiii", dat[:16])
    return free_head, free_count, slots, length, dat[16], dat[20]


def compare(dat, records, first_slot, whole_slots, need_all):
    """Compares slots first_slot.. with the records; returns how many matched. With need_all
    every record must be there, else the slots may end first."""
    found = 0
    n = first_slot
    for want in records:
        if n > whole_slots:
            if need_all:
                fail("only %d records stored, the ZEX holds more" % found)
            break
        got = dat[n * RECORD:(n + 1) * RECORD]
        if got != want:
            for label, offset, cap in LAYOUT:
                g = got[offset + 1:offset + 1 + got[offset]]
                w = want[offset + 1:offset + 1 + want[offset]]
                if g != w:
                    fail("record %d, field %s: stored %r, ZEX gives %r" % (found + 1, label, g, w))
            fail("record %d differs outside its fields" % (found + 1))
        found += 1
        n += 1
    return found


def main(argv):
    if len(argv) >= 2 and argv[1] == "count":
        print(sum(1 for _ in expected_records(argv[2])))
        return
    if len(argv) < 4:
        print(__doc__)
        sys.exit(2)
    mode, dat_path, zex_path = argv[1:4]
    before = 0
    prefix = "--prefix" in argv
    more = "--more" in argv
    if "--before" in argv:
        before = int(argv[argv.index("--before") + 1])
    with open(dat_path, "rb") as f:
        dat = f.read()
    records = expected_records(zex_path)
    free_head, free_count, slots, length, keys, flag = header(dat)
    if length != RECORD or keys != 5:
        fail("header: record length %d, keys %d" % (length, keys))
    if mode == "closed":
        if flag != 0:
            fail("update flag %d after a correct close" % flag)
        if len(dat) != (slots + 1) * RECORD:
            fail("file of %d bytes for %d slots" % (len(dat), slots))
        if free_head != -1 or free_count != 0:
            fail("free chain %d/%d" % (free_head, free_count))
        found = compare(dat, records, before + 1, slots, not prefix)
        if not more and before + found != slots:
            fail("header counts %d slots, %d records loaded after %d" % (slots, found, before))
        print(found)
    elif mode == "crashed":
        if flag != 1:
            fail("update flag %d after a killed load" % flag)
        whole = len(dat) // RECORD - 1
        found = compare(dat, records, 1, whole, False)
        if found != whole:
            fail("only %d of %d whole slots match" % (found, whole))
        print(found)
    else:
        fail("unknown mode " + mode)


if __name__ == "__main__":
    main(sys.argv)
