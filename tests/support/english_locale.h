#pragma once
// Pins the process locale to US English for a test's lifetime (dates and numbers are
// formatted by it) and gives the environment back as it was.
#include <cstdlib>
#include <string>

namespace testing_support {

class EnglishLocale {
 public:
  EnglishLocale() {
    const char* lang = std::getenv("LANG");
    oldLang_ = lang ? lang : "";
    const char* all = std::getenv("LC_ALL");
    hadAll_ = all != nullptr;
    if (hadAll_) oldAll_ = all;
    unsetenv("LC_ALL");
    setenv("LANG", "en_US.UTF-8", 1);
  }
  ~EnglishLocale() {
    setenv("LANG", oldLang_.c_str(), 1);
    if (hadAll_) setenv("LC_ALL", oldAll_.c_str(), 1);
  }
  EnglishLocale(const EnglishLocale&) = delete;
  EnglishLocale& operator=(const EnglishLocale&) = delete;

 private:
  std::string oldLang_, oldAll_;
  bool hadAll_ = false;
};

}  // namespace testing_support
