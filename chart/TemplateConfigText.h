#pragma once
// The stored text of one frame's templates, "TEMPLATE_CONFIG;4;<layout>;" and the six
// configurations separated by ";", each the concatenation of its fields as counted lists and
// counted maps (see TemplateConfigText.cpp). Versions 1 to 4 are read; 4 is written.
//
// The text comes from a file on the user's disk: reading it never trusts a count, a number
// or a name. A text that cannot be read as a whole leaves the configurations as they were
// and says why.
//
// Threading: pure functions; the UI thread calls them.

#include <string>
#include <vector>

#include "chart/CTemplateConfig.h"

namespace Velmor {
namespace Chart {

namespace TemplateConfigText {

constexpr int kVersion = 4;
constexpr int kLayouts = 6;

// The header with version 4 and the active layout, then the six configurations.
std::string write(int activeLayout, const std::vector<CTemplateConfig>& configs);
void appendConfig(std::string& out, const CTemplateConfig& config);

// Reads a text into the six configurations (which hold their class defaults or what was
// read before) and the active layout. All or nothing: on failure nothing is changed, the
// answer is false and `why` says what was wrong. `version` gets the text's version when the
// header could be read (0 otherwise), so a caller can tell a newer program's text. A caller
// that reads often passes `scratch`: configurations whose storage the text is read over, which
// after a successful read hold the previous configurations (their contents are of no use).
bool read(const std::string& text, std::vector<CTemplateConfig>& configs, int& activeLayout, std::string& why,
          int* version = nullptr, std::vector<CTemplateConfig>* scratch = nullptr);

}  // namespace TemplateConfigText

}  // namespace Chart
}  // namespace Velmor
