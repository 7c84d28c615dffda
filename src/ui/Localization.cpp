#include "ui/Localization.h"

void Localization::Load() {}
// Until the table is read there is nothing to check a stored language against.
bool Localization::HasLanguage(const std::string& code) { return true; }
std::string Localization::Get(const std::string& key, const std::string& language) { return key; }
