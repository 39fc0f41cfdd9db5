// The chosen language of plcheck's texts.
#include "texts.h"

namespace plcheck {
namespace {

TextLanguage chosenLanguage = TextLanguage::kEnglish;

} // namespace

void setTextLanguage(TextLanguage language) noexcept {
    chosenLanguage = language;
}

TextLanguage textLanguage() noexcept {
    return chosenLanguage;
}

std::string say(const char* english, const char* german) {
    return chosenLanguage == TextLanguage::kGerman ? german : english;
}

} // namespace plcheck
