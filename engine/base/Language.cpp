// The system language as the host reported it (English until told otherwise).
#include "base/Language.h"

namespace rl {

namespace {
Language gLanguage = Language::English;
}

Language currentLanguage() { return gLanguage; }
void setCurrentLanguage(Language lang) { gLanguage = lang; }

}  // namespace rl
