// gen_download TYPE SIZE_MB OUTPUT [VARIANT]
// Writes a download of about SIZE_MB megabytes (2^20 bytes) in the layout TYPE (ABI-INFORM,
// ERIC, PSYCHINFO, MEDLINE or RIS), made of realistic records: labelled fields, authors, titles and
// abstracts of pseudo-random words, wrapped as the services wrap them. VARIANT:
//   crlf     CR LF line ends, ASCII (the default: a DOS download);
//   lf       LF line ends, ASCII (the same download saved on Linux);
//   utf8     CR LF line ends, one UTF-8 character in every author and title line;
//   utf8-lf  as utf8, with LF line ends (a PubMed download of today).
// The same arguments always give the same bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Writes synthetic bibliographic records in one of five layouts until the output reaches the
// requested size. main checks the arguments, sets the UTF-8 switch and then calls one record
// function per pass; that function draws words, names, terms and numbers from one shared Random
// and hands finished lines to the Writer. The Writer adds line ends, gathers text in memory and
// counts bytes, and that count decides when main stops. The generator starts from a fixed state,
// so changing a table, or adding or moving a draw, changes the output from that point on.
constexpr const char* kWords[] = {
    "the",       "of",          "and",         "in",         "to",          "a",
    "with",      "for",         "was",         "were",       "patients",    "study",
    "results",   "cells",       "treatment",   "analysis",   "clinical",    "expression",
    "protein",   "cancer",      "risk",        "associated", "increased",   "effect",
    "data",      "significant", "group",       "levels",     "disease",     "using",
    "response",  "model",       "methods",     "between",    "human",       "after",
    "during",    "gene",        "factor",      "activity",   "therapy",     "compared",
    "higher",    "years",       "control",     "role",       "receptor",    "function",
    "growth",    "tissue",      "mice",        "children",   "women",       "health",
    "care",      "blood",       "brain",       "heart",      "liver",       "kidney",
    "chronic",   "acute",       "infection",   "immune",     "molecular",   "genetic",
    "mechanism", "outcome",     "survival",    "mortality",  "incidence",   "prevalence",
    "cohort",    "randomized",  "trial",       "evidence",   "review",      "management",
    "education", "learning",    "teaching",    "students",   "school",      "behavior",
    "anxiety",   "stress",      "development", "strategic",  "planning",    "business",
    "market",    "firms",       "performance", "decision",   "information", "systems",
    "network",   "quality",     "evaluation",  "assessment", "(p<0.05)",    "95%",
    "CI,",       "n=120;",      "mRNA",        "DNA",        "IL-6",        "TNF-alpha",
    "in vitro",  "in vivo",
};
constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
// Must keep 16 entries, as must kUtf8Surnames: Author draws one index below 16 and uses it in
// whichever table applies.
constexpr const char* kSurnames[] = {"Smith",  "Jones",  "Mueller",  "Garcia",   "Wang",   "Kim",
                                     "Nguyen", "Rossi",  "Kowalski", "Andersen", "Okafor", "Tanaka",
                                     "Silva",  "Dubois", "Ivanova",  "Cohen"};
// The callers index this with a literal Below(18), so an added term is not picked until those
// calls change, and a removed one would let them read past the end.
constexpr const char* kTerms[] = {"Humans",
                                  "Female",
                                  "Male",
                                  "Adult",
                                  "Middle Aged",
                                  "Aged",
                                  "Risk Factors",
                                  "Prognosis",
                                  "Treatment Outcome",
                                  "Cohort Studies",
                                  "Retrospective Studies",
                                  "Mice",
                                  "Signal Transduction",
                                  "Case studies",
                                  "Strategic planning",
                                  "Teaching Methods",
                                  "Elementary Education",
                                  "Anxiety"};
// Indexed with a literal Below(8) in every record function. The longest name has 20 characters,
// which the fixed snprintf buffers hold with room to spare.
constexpr const char* kJournals[] = {
    "J Clin Invest",        "Nature Medicine", "Journal of Business", "Psychological Review",
    "Educational Research", "Am J Epidemiol",  "BMC Bioinformatics",  "Lancet"};

// A 64-bit xorshift generator. Each step is reversible, so a non-zero state never becomes zero; a
// zero state would return 0 forever, so any new seed must be non-zero.
class Random {
 public:
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    // Keeps the low 32 bits of the state for the caller; all 64 bits carry on to the next step.
    return static_cast<std::uint32_t>(state_);
  }
  // Gives 0 to n - 1, so callers add the lower bound: 1 + Below(28) is a day from 1 to 28. n must
  // not be 0, since the remainder would be undefined.
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

// One UTF-8 character in each surname: letters of code page 437, of the replacement table and
// of decompositions.
constexpr const char* kUtf8Surnames[] = {"Sm\xC3\xADth",
                                         "J\xC3\xB6nes",
                                         "M\xC3\xBCller",
                                         ("Garc\xC3\xAD"
                                          "a"),
                                         "W\xC4\x81ng",
                                         "K\xC3\xAEm",
                                         "Nguy\xE1\xBB\x85n",
                                         "R\xC3\xB6ssi",
                                         "Kowa\xC5\x82ski",
                                         "\xC3\x98rsted",
                                         "Okaf\xE1\xBB\x8Dr",
                                         "Tanak\xC4\x81",
                                         "Silv\xC3\xA3",
                                         "Dub\xC3\xB6is",
                                         "Ivanov\xC3\xA1",
                                         "Coh\xC3\xA9n"};

// Set once by main before the first record. Author and MarkLines read it, so setting it later
// would leave the earlier records in plain ASCII.
bool g_utf8 = false;  // the utf8 variants

// Collects lines in memory and writes them in blocks of about 1 MiB. It neither owns nor closes
// the file and has no destructor that flushes, so the caller must call Flush before fclose or lose
// the last block.
class Writer {
 public:
  Writer(std::FILE* out, std::string_view line_end) : out_(out), line_end_(line_end) {}
  void Line(std::string_view text) {
    buffer_.append(text);
    // A title line gets one UTF-8 character (an e with acute accent) in the utf8 variants.
    if (mark_lines_) buffer_.append(" \xC3\xA9");
    buffer_.append(line_end_);
    // The test comes after the append, so the buffer passes 1 MiB by at most part of one line, and
    // a line is never split between two writes.
    if (buffer_.size() > (1 << 20)) Flush();
  }
  void Flush() {
    // An empty buffer skips the write, so an extra Flush does no harm. A short write ends the
    // program with status 1, so the record functions need no error checks.
    if (!buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
      std::perror("gen_download: write");
      std::exit(1);
    }
    written_ += buffer_.size();
    buffer_.clear();
  }
  // Includes the bytes still in the buffer. Without them the loop in main would see the size grow
  // only at each flush and overshoot by up to a megabyte.
  std::uint64_t written() const { return written_ + buffer_.size(); }
  // Marks the lines written from now on (the title lines) with a UTF-8 character.
  void MarkLines(bool on) { mark_lines_ = on && g_utf8; }

 private:
  std::FILE* out_;
  // A view, not a copy: the text behind it must outlive the Writer. main passes string literals.
  std::string_view line_end_;
  bool mark_lines_ = false;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

std::string Sentence(Random& random, int words) {
  std::string text;
  for (int i = 0; i < words; ++i) {
    if (i > 0) text += ' ';
    // Entries such as "in vitro" hold a blank, so a sentence can have more blanks than its word
    // count suggests, and Wrapped may break inside such an entry.
    std::string_view word = kWords[random.Below(kWordCount)];
    text += word;
    // Capitalises the first word only, by the ASCII distance of 32 between cases. A sentence that
    // starts with "(p<0.05)" or "95%" stays as it is.
    if (i == 0 && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  }
  return text + ".";
}

// Emits `text` as a first line starting with `head` and continuation lines starting with
// `indent`, each at most `width` bytes, broken at blanks.
void Wrapped(Writer& out, std::string_view head, std::string_view indent, std::string_view text,
             std::size_t width) {
  std::string line(head);
  std::size_t pos = 0;
  // Empty text writes nothing at all, not even the head.
  while (pos < text.size()) {
    // The room is what the prefix leaves: 80 - 6 = 74 bytes for the MEDLINE fields. Both prefixes
    // must be shorter than the width, because this unsigned subtraction would otherwise wrap round
    // or leave no room to advance.
    std::size_t room = width - line.size();
    std::size_t take = text.size() - pos;
    if (take > room) {
      take = room;
      // The search may start on the byte just after the room, because a blank there is dropped and
      // not printed. With pos 0 and room 74, a blank at 74 gives a full 74-byte piece and one at
      // 70 gives 70 bytes.
      std::size_t blank = text.rfind(' ', pos + take);
      // Only a blank beyond pos counts. An earlier one would make the subtraction wrap; without a
      // usable blank the word is cut at the full room.
      if (blank != std::string_view::npos && blank > pos) take = blank - pos;
    }
    line.append(text.substr(pos, take));
    out.Line(line);
    pos += take;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    line.assign(indent);
  }
}

std::string Author(Random& random, char between) {
  // Drawn before the variant is looked at, so ASCII and UTF-8 runs use the same random sequence
  // and differ in spelling, not in structure. The UTF-8 run may still end after fewer records, as
  // its lines are longer.
  std::uint32_t which = random.Below(16);
  std::string name = g_utf8 ? kUtf8Surnames[which] : kSurnames[which];
  name += between;
  name += static_cast<char>('A' + random.Below(26));
  // Half of the names get a second initial, for example "Smith J" or "Smith JA" with a blank as
  // separator.
  if (random.Below(2)) name += static_cast<char>('A' + random.Below(26));
  return name;
}

void Medline(Writer& out, Random& random, std::uint32_t n) {
  char buffer[128];
  // The running number makes each PMID distinct, and it keeps eight digits up to 90 million
  // records.
  std::snprintf(buffer, sizeof buffer, "PMID- %u", 10000000 + n);
  out.Line(buffer);
  out.Line("OWN - NLM");
  out.Line("STAT- MEDLINE");
  out.Line("DA  - 20060223");
  out.Line("IS  - 1367-4803 (Print)");
  out.Line("VI  - 22");
  out.Line("DP  - 2006 Mar 1");
  // Marking covers every line Wrapped emits for the title, continuations included. The mark is
  // added by Line after wrapping, so it comes on top of the 80 bytes. It must be switched off
  // again before the next field.
  out.MarkLines(true);
  Wrapped(out, "TI  - ", "      ", Sentence(random, 8 + static_cast<int>(random.Below(14))), 80);
  out.MarkLines(false);
  out.Line("PG  - 616-7");
  std::string abstract;
  // 6 to 13 sentences of 10 to 24 words each, joined into one text first so that line breaks fall
  // independently of sentence ends.
  int sentences = 6 + static_cast<int>(random.Below(8));
  for (int i = 0; i < sentences; ++i) {
    if (i > 0) abstract += ' ';
    abstract += Sentence(random, 10 + static_cast<int>(random.Below(15)));
  }
  Wrapped(out, "AB  - ", "      ", abstract, 80);
  int authors = 2 + static_cast<int>(random.Below(6));
  for (int i = 0; i < authors; ++i) {
    std::string author = Author(random, ' ');
    out.Line("FAU - " + author);
    out.Line("AU  - " + author);
    // Only the first author has an address. Its 81 bytes exceed the room of 74, so it always
    // breaks at the blank before "Country." and gives two lines.
    if (i == 0) {
      Wrapped(out, "AD  - ", "      ",
              "Department of Medicine, University Hospital, Some Street 12, 12345 City, Country.",
              80);
    }
  }
  out.Line("LA  - eng");
  out.Line("PT  - Journal Article");
  out.Line("PL  - England");
  out.Line("JID - 9808944");
  out.Line("SB  - IM");
  int terms = 6 + static_cast<int>(random.Below(10));
  for (int i = 0; i < terms; ++i) {
    // Below(3) is 0 about one time in three, and only then does the term get its star. Terms are
    // drawn independently, so one record can repeat a term.
    out.Line(std::string("MH  - ") + (random.Below(3) ? "" : "*") + kTerms[random.Below(18)]);
  }
  out.Line("EDAT- 2005/12/24 09:00");
  out.Line("PST - ppublish");
  // Start pages run from 100 to 899 and end pages from 900 to 998, so the range never runs
  // backwards although the two are drawn separately.
  std::snprintf(buffer, sizeof buffer, "SO  - %s. 2006 Mar %u;%u(5):%u-%u. Epub 2005 Dec 23.",
                kJournals[random.Below(8)], 1 + random.Below(28), 1 + random.Below(40),
                100 + random.Below(800), 900 + random.Below(99));
  out.Line(buffer);
  // The blank line closes the record; the other layouts end the same way.
  out.Line("");
}

// Joins count terms with "; " and puts none at the end. A count of 0 gives an empty string.
std::string Terms(Random& random, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += "; ";
    text += kTerms[random.Below(18)];
  }
  return text;
}

void AbiInform(Writer& out, Random& random) {
  std::string authors;
  int count = 1 + static_cast<int>(random.Below(3));
  for (int i = 0; i < count; ++i) {
    if (i > 0) authors += "; ";
    authors += Author(random, ',');
  }
  out.Line("Authors:  " + authors);
  out.MarkLines(true);
  // Not wrapped: the title of 5 to 14 words stays on one line whatever its length.
  out.Line("Title:    " + Sentence(random, 5 + static_cast<int>(random.Below(10))));
  out.MarkLines(false);
  char buffer[160];
  std::snprintf(buffer, sizeof buffer,
                "Journal:  %s  Vol: %u  Iss: %u  Date: Spring 1991  pp: %u-%u",
                kJournals[random.Below(8)], 1 + random.Below(40), 1 + random.Below(12),
                1 + random.Below(100), 100 + random.Below(100));
  out.Line(buffer);
  out.Line("Terms:    " + Terms(random, 2 + static_cast<int>(random.Below(4))));
  out.Line("Abstract: " + Sentence(random, 9));
  // Five more abstract lines, each a whole sentence of 9 to 11 words behind two blanks, so the
  // abstract always takes six lines.
  for (int i = 0; i < 5; ++i)
    out.Line("  " + Sentence(random, 9 + static_cast<int>(random.Below(3))));
  out.Line("");
}

void Eric(Writer& out, Random& random, std::uint32_t n) {
  char buffer[160];
  // The remainder keeps the number at six digits, so numbers repeat after a million records:
  // record 1,000,000 is EJ000000 again.
  std::snprintf(buffer, sizeof buffer, "AN: EJ%06u", n % 1000000);
  out.Line(buffer);
  out.Line("AU: " + Author(random, ',') + "; " + Author(random, ','));
  out.MarkLines(true);
  out.Line("TI: " + Sentence(random, 6 + static_cast<int>(random.Below(20))));
  out.MarkLines(false);
  std::snprintf(buffer, sizeof buffer, "JN: %s; v%u n%u p%u-%u %u", kJournals[random.Below(8)],
                1 + random.Below(40), 1 + random.Below(12), 1 + random.Below(100),
                100 + random.Below(100), 1980 + random.Below(20));
  out.Line(buffer);
  // The star stands before the first descriptor only, since Terms returns the whole list as one
  // string.
  out.Line("DE: *" + Terms(random, 3 + static_cast<int>(random.Below(4))));
  out.Line("IS: RIEJAN91");
  // The label is part of the string from the start, and the abstract goes out as a single long
  // line of 3 to 7 sentences with 15 words each.
  std::string abstract = "AB: ";
  int sentences = 3 + static_cast<int>(random.Below(5));
  for (int i = 0; i < sentences; ++i) {
    if (i > 0) abstract += ' ';
    abstract += Sentence(random, 15);
  }
  out.Line(abstract);
  std::snprintf(buffer, sizeof buffer, "DTN: %u", 100 + random.Below(900));
  out.Line(buffer);
  out.Line("");
}

// Takes no record number: nothing in this layout identifies a record, and the title line comes
// first.
void PsychInfo(Writer& out, Random& random) {
  out.MarkLines(true);
  out.Line("TI: " + Sentence(random, 6 + static_cast<int>(random.Below(20))));
  out.MarkLines(false);
  out.Line("AU: " + Author(random, ','));
  out.Line("AU: " + Author(random, ','));
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "JN: %s, 1991 Vol %u(%u) %u-%u", kJournals[random.Below(8)],
                1 + random.Below(90), 1 + random.Below(9), 10 + random.Below(89),
                100 + random.Below(99));
  out.Line(buffer);
  out.Line("PY: 1991");
  std::string abstract = "AB: ";
  int sentences = 3 + static_cast<int>(random.Below(5));
  for (int i = 0; i < sentences; ++i) {
    if (i > 0) abstract += ' ';
    abstract += Sentence(random, 15);
  }
  out.Line(abstract);
  out.Line("DE: " + Terms(random, 3 + static_cast<int>(random.Below(4))));
  out.Line("");
}

// A RIS record as APA PsycNet or EBSCOhost export it: the tags of one reference, the abstract
// on one line of 600 to 2,500 bytes, a blank line after ER.
void Ris(Writer& out, Random& random, std::uint32_t n) {
  out.Line("TY  - JOUR");
  int authors = 1 + static_cast<int>(random.Below(7));
  for (int i = 0; i < authors; ++i) out.Line("AU  - " + Author(random, ','));
  out.MarkLines(true);
  out.Line("TI  - " + Sentence(random, 6 + static_cast<int>(random.Below(20))));
  out.MarkLines(false);
  out.Line(std::string("JO  - ") + kJournals[random.Below(8)]);
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "PY  - %u", 1990 + random.Below(35));
  out.Line(buffer);
  std::snprintf(buffer, sizeof buffer, "VL  - %u", 1 + random.Below(90));
  out.Line(buffer);
  std::snprintf(buffer, sizeof buffer, "IS  - %u", 1 + random.Below(12));
  out.Line(buffer);
  // Kept in a variable because the end page is built from it: a start of 250 and a draw of 39 give
  // 289, and a draw of 0 gives a one-page article.
  const std::uint32_t first_page = 1 + random.Below(900);
  std::snprintf(buffer, sizeof buffer, "SP  - %u", first_page);
  out.Line(buffer);
  std::snprintf(buffer, sizeof buffer, "EP  - %u", first_page + random.Below(40));
  out.Line(buffer);
  int terms = 3 + static_cast<int>(random.Below(6));
  for (int i = 0; i < terms; ++i) {
    out.Line(std::string("KW  - ") + (random.Below(3) ? "" : "*") + kTerms[random.Below(18)]);
  }
  std::string abstract = "AB  - ";
  // A lower limit of 600 to 2,499 bytes that includes the six-byte tag. The loop adds whole
  // sentences, so the line passes the limit by less than one sentence.
  const std::size_t length = 600 + random.Below(1900);
  while (abstract.size() < length) {
    abstract += Sentence(random, 10 + static_cast<int>(random.Below(15)));
    abstract += ' ';
  }
  // Drops the blank left after the last sentence. The string is never empty here, because it
  // starts with the tag.
  abstract.pop_back();
  out.Line(abstract);
  // Ending in the record number keeps these identifiers distinct even when the random prefix
  // repeats.
  std::snprintf(buffer, sizeof buffer, "DO  - https://doi.org/10.%u/abc.%u",
                1000 + random.Below(9000), n);
  out.Line(buffer);
  // The year is drawn afresh and need not match the PY line. The five-digit number starts over
  // after 100,000 records.
  std::snprintf(buffer, sizeof buffer, "AN  - %u-%05u-001", 1990 + random.Below(35), n % 100000);
  out.Line(buffer);
  out.Line("DB  - APA PsycInfo");
  out.Line("ER  - ");
  out.Line("");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: gen_download TYPE SIZE_MB OUTPUT [crlf|lf|utf8|utf8-lf]\n");
    return 2;
  }
  const std::string variant = argc == 5 ? argv[4] : "crlf";
  if (variant != "crlf" && variant != "lf" && variant != "utf8" && variant != "utf8-lf") {
    std::fprintf(stderr, "gen_download: unknown variant %s\n", variant.c_str());
    return 2;
  }
  // Must come before the first record is written, because the record functions read this switch
  // through Author and MarkLines.
  g_utf8 = variant == "utf8" || variant == "utf8-lf";
  const bool lf = variant == "lf" || variant == "utf8-lf";
  std::string type = argv[1];
  // The shift turns megabytes into bytes: 2 becomes 2,097,152. Text that is not a number gives 0,
  // so no record is written and the output is empty.
  std::uint64_t target = std::strtoull(argv[2], nullptr, 10) << 20;
  if (type != "MEDLINE" && type != "ABI-INFORM" && type != "ERIC" && type != "PSYCHINFO" &&
      type != "RIS") {
    std::fprintf(stderr, "gen_download: unknown type %s\n", argv[1]);
    return 2;
  }
  // Opened only after all arguments are checked, so a mistyped type or variant does not truncate
  // an existing file. Binary mode keeps the C library from translating the line ends the Writer
  // supplies.
  std::FILE* file = std::fopen(argv[3], "wb");
  if (file == nullptr) {
    std::perror(argv[3]);
    return 1;
  }
  Writer out(file, lf ? "\n" : "\r\n");
  Random random;
  std::uint32_t records = 0;
  // Checked between records, so the last record is always complete and the file passes the target
  // by less than one record.
  while (out.written() < target) {
    if (type == "MEDLINE") {
      Medline(out, random, records);
    } else if (type == "ABI-INFORM") {
      AbiInform(out, random);
    } else if (type == "ERIC") {
      Eric(out, random, records);
    } else if (type == "RIS") {
      Ris(out, random, records);
    } else {
      // Only PSYCHINFO is left here, because the check above rejects other names. A new type needs
      // both an entry in that check and a branch here.
      PsychInfo(out, random);
    }
    ++records;
  }
  out.Flush();
  // The C library may hold back data until the close, so a full disk can show up only here.
  if (std::fclose(file) != 0) {
    std::perror(argv[3]);
    return 1;
  }
  std::printf("%s: %u records, %llu bytes\n", argv[3], records,
              static_cast<unsigned long long>(out.written()));
  return 0;
}
