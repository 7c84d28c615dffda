#include "ui/Localization.h"

void Localization::Load() {}
std::string Localization::Get(const std::string& key, const std::string& language) { return key; }
