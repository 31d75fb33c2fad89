// gen_zex N OUTPUT: writes a ZEX import text of N records shaped like converted downloads:
// one or two author lines, a title over one to three lines, a source reference, a
// classification, the subject, descriptors and an abstract over up to six notes lines.
// The text is drawn from a fixed word list with a fixed seed, so every run writes the same
// bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kWords[] = {
    "analysis",  "children", "reading",     "learning",   "clinical",  "patients",    "outcomes",
    "treatment", "schools",  "management",  "market",     "network",   "library",     "retrieval",
    "indexing",  "memory",   "attention",   "behaviour",  "effects",   "design",      "evaluation",
    "teachers",  "students", "survey",      "methods",    "community", "health",      "cognitive",
    "trial",     "therapy",  "response",    "language",   "model",     "development", "public",
    "policy",    "economic", "information", "systems",    "quality",   "training",    "practice",
    "social",    "family",   "adolescent",  "assessment", "data",      "results",
};
const char* const kSurnames[] = {"Smith",  "Jones",    "Garcia", "Miller", "Nguyen",  "Okafor",
                                 "Larsen", "Kowalski", "Rossi",  "Tanaka", "Schmidt", "Dubois"};
const char* const kJournals[] = {"J Educ Psychol", "Lancet", "Harv Bus Rev", "Libr Q",
                                 "Child Dev",      "BMJ",    "J Mark Res",   "Psychol Bull"};

std::uint64_t g_state = 0x2545F4914F6CDD1DULL;
std::uint32_t Next() {
  g_state ^= g_state << 13;
  g_state ^= g_state >> 7;
  g_state ^= g_state << 17;
  return static_cast<std::uint32_t>(g_state >> 16);
}
template <std::size_t N>
const char* Pick(const char* const (&list)[N]) {
  return list[Next() % N];
}

// Words until the text reaches about `length` characters.
std::string Words(std::size_t length) {
  std::string text;
  while (text.size() < length) {
    if (!text.empty()) text += ' ';
    text += Pick(kWords);
  }
  return text;
}

void Line(std::string& out, const char* label, const std::string& text) {
  out += label;
  out += text.substr(0, 70);
  out += "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gen_zex N OUTPUT\n");
    return 2;
  }
  const long n = std::atol(argv[1]);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  std::string rec;
  std::fputs("**\r\n", out);
  for (long i = 0; i < n; ++i) {
    rec.clear();
    std::string authors;
    const int count = 1 + static_cast<int>(Next() % 4);
    for (int a = 0; a < count; ++a) {
      if (a > 0) authors += "; ";
      authors += Pick(kSurnames);
      authors += ", ";
      authors += static_cast<char>('A' + Next() % 26);
      authors += '.';
    }
    Line(rec, "A1: ", authors);
    if (authors.size() > 70) Line(rec, "A2: ", authors.substr(70));
    const int title_lines = 1 + static_cast<int>(Next() % 3);
    const char* title_labels[3] = {"T1: ", "T2: ", "T3: "};
    for (int t = 0; t < title_lines; ++t) Line(rec, title_labels[t], Words(40 + Next() % 30));
    Line(rec, "PB: ",
         std::string(Pick(kJournals)) + " " + std::to_string(1980 + Next() % 40) + ";" +
             std::to_string(1 + Next() % 90) + "(" + std::to_string(1 + Next() % 12) +
             "):" + std::to_string(1 + Next() % 900));
    Line(rec, "CL: ", "AN " + std::to_string(100000 + i));
    Line(rec, "SU: ", "Imported references");
    Line(rec, "DE: ", Words(50).substr(0, 60));
    const int notes = static_cast<int>(Next() % 7);
    const char* note_labels[6] = {"N1: ", "N2: ", "N3: ", "N4: ", "N5: ", "N6: "};
    for (int k = 0; k < notes; ++k) Line(rec, note_labels[k], Words(62 + Next() % 8));
    rec += "**\r\n";
    if (std::fwrite(rec.data(), 1, rec.size(), out) != rec.size()) {
      std::perror("write");
      return 1;
    }
  }
  if (std::fclose(out) != 0) {
    std::perror("close");
    return 1;
  }
  return 0;
}
