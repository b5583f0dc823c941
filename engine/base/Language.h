#pragma once
// The system language the game sees: the engine's codes, 0 English, 1 Chinese.

namespace rl {

enum class Language { English = 0, Chinese = 1 };

Language currentLanguage();
void setCurrentLanguage(Language lang);  // the host sets it from the desktop locale or --lang

}  // namespace rl
