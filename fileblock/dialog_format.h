#ifndef ZELK_FILEBLOCK_DIALOG_FORMAT_H_
#define ZELK_FILEBLOCK_DIALOG_FORMAT_H_

// The dialog file NAME.DIA, as the repair replays it (little-endian). Byte 0 is skipped; from
// byte 1 on follow entries, each starting with a 16-bit type word:
//   type      entry                         length
//   1 to 62   page image with n = type items  S + 8, S = 6 + n x (KeyLen + 9) of its key
//   1000      header before-image           34
//   2000      end of the dialog             2
//
// Page image entry:
//   offset  width   contents
//   0       2       item count n (the type)
//   2       2       key number (low byte used)
//   4       S - 4   bytes 4 .. S - 1 of the packed page
//   S       4       page number
//   S + 4   4       bytes 2 .. 5 of the packed page (the page's int32)
//
// Header before-image entry:
//   offset  width   contents
//   0       2       1000
//   2       2       section number: 0 the record section, 1 .. key count a key
//   4       26      the header image: DataHeader layout (bytes 0 .. 16 used) for section 0,
//                   KeyHeader layout (all but byte 21) for a key
//   30      4       the link the first free slot or page held before the change; -2 for none

#include <cstdint>

namespace zelk::fileblock {

constexpr std::int32_t kDialogFirstEntry = 1;
constexpr std::int16_t kDialogHeaderEntry = 1000;
constexpr std::int16_t kDialogEnd = 2000;
constexpr std::int32_t kDialogTypeSize = 2;
constexpr std::int32_t kDialogKeyNumberSize = 2;
constexpr std::int32_t kDialogPageTrailerSize = 8;  // page number and the page's int32
constexpr std::int32_t kDialogHeaderEntrySize = 34;
constexpr std::int32_t kDialogHeaderRestSize = kDialogHeaderEntrySize - kDialogTypeSize;
constexpr std::int32_t kDialogSectionOffset = 0;  // within the rest after the type word
constexpr std::int32_t kDialogImageOffset = 2;
constexpr std::int32_t kDialogImageSize = 26;
constexpr std::int32_t kDialogLinkOffset = 28;
constexpr std::int32_t kNoLinkToRestore = -2;
static_assert(kDialogLinkOffset + 4 == kDialogHeaderRestSize);

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_DIALOG_FORMAT_H_
