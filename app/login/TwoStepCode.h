#pragma once
// What the two-step form takes as an authenticator's code: six digits. Authenticator apps
// show (and copy) them in two groups, "246 810", with a plain, no-break or thin blank between.
//
// - Typed: only the digits 0-9 go in (a blank, a letter or a full-width digit is refused at
//   the key); the edit's six characters end the code.
// - Pasted: a text that is six digits once its blanks and line ends are left out goes in as
//   those six digits. Any other text goes in as it was copied, with only the blanks and line
//   ends around it trimmed, never cut to six characters: the form says why it is no code and
//   sends nothing while the edit holds it.
//
// Threading: UI thread only (the rule lives in one edit of one window).

#include <memory>
#include <string>

#include "platform/dui/EditUI.h"

namespace TwoStepCode {

constexpr std::size_t kDigits = 6;

// What the form says while its edit holds a text that can be no code.
extern const wchar_t* const kNotACodeText;

// The six digits of a pasted text that holds them and blanks only; empty when it does not.
std::wstring codeOfPasted(const std::wstring& text);
// The pasted text with the blanks and line ends around it trimmed.
std::wstring trimmed(const std::wstring& text);
// Why the edit's text can be no code (a character that is no digit, or more than six of
// them); nullptr while it may be one (a code still being typed included).
const wchar_t* refusalOf(const std::wstring& text);

// Sets the rule above as the edit's input rule.
void attach(CEditUI* edit);

}  // namespace TwoStepCode
