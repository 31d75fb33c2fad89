#ifndef ZELK_COMMON_TESTING_CTYPE_LOCALE_H_
#define ZELK_COMMON_TESTING_CTYPE_LOCALE_H_

#include <clocale>
#include <string>

namespace zelk::testing {

// Sets the character-type locale for the scope's life and puts the old one back after.
// ok() is false when the system lacks the locale (the old one then stays).
class CtypeLocaleScope {
 public:
  explicit CtypeLocaleScope(const char* name) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    ok_ = std::setlocale(LC_CTYPE, name) != nullptr;
  }
  ~CtypeLocaleScope() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  CtypeLocaleScope(const CtypeLocaleScope&) = delete;
  CtypeLocaleScope& operator=(const CtypeLocaleScope&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

}  // namespace zelk::testing

#endif  // ZELK_COMMON_TESTING_CTYPE_LOCALE_H_
