#pragma once

#include <string>

// A kilobyte of Latin text with kerning pairs, for the text benchmarks.
inline std::u16string FontBenchText()
{
    static const char16_t sentence[] =
        u"The Velvet Ward, at twilight: AVA and TOWAY fought Yvette's forty-two wolves.\n";
    std::u16string text;
    while (text.size() < 1024)
        text += sentence;
    text.resize(1024);
    return text;
}
