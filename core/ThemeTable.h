#pragma once

#include <QtGlobal>

#include <array>

// One colour theme of the View menu: the editor's background and text colours, each a 24-bit
// 0xRRGGBB value.
struct Theme {
    const char* itemName; // the menu item's object name, e.g. "N3"
    const char* caption;  // the menu item's text
    quint32 background;
    quint32 text;
};

// The six themes of View > Themes, in menu order.
const std::array<Theme, 6>& themes();
