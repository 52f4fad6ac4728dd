#pragma once
// Helpers of the order-entry tests: a recorder of an editor's change codes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spot/SpotOrderEditorBase.h"

namespace SpotTest {

// The editors' refusal when the balance does not cover the order.
inline const std::wstring kNotEnough = L"您的余额不足";

using Code = Velmor::NData::SpotOrderEditorBase::EEditorType;

// Records every change code an editor sends, with the error text shown at that moment.
struct Recorder {
    explicit Recorder(Velmor::NData::SpotOrderEditorBase& e)
        : editor(e), subscription(e.listeners.subscribe([this](const Code& c) {
              codes.push_back(c);
              texts.push_back(editor.getErrorText());
          })) {}

    // The codes since the last take, then forgets them.
    std::vector<int> take() {
        std::vector<int> out(codes.begin(), codes.end());
        codes.clear();
        texts.clear();
        return out;
    }

    Velmor::NData::SpotOrderEditorBase& editor;
    std::vector<int> codes;
    std::vector<std::wstring> texts;
    Velmor::OS::Subscription subscription;
};

inline std::string narrow(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) {
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else {
            char buf[16];
            snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            s += buf;
        }
    }
    return s;
}

}  // namespace SpotTest
