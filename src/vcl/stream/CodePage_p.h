// Internal to the form description reader: not part of the interface.
//
// TCodePage converts between UTF-8 and one of the classic ANSI code pages
// (cp1252, cp1251, ...) through the C library's iconv.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace vcl::stream {

class TCodePage {
public:
    // ANAme as iconv knows it ("CP1252", "windows-1251", "ISO-8859-2").
    // Raises EConvertError when iconv does not know it, or when it does not
    // write the description syntax's characters (letters, digits, quotes,
    // '=' ...) as ASCII does, so that the reader cannot read it.
    explicit TCodePage(const std::string& AName);
    ~TCodePage();
    TCodePage(const TCodePage&) = delete;
    TCodePage& operator=(const TCodePage&) = delete;

    const std::string& Name() const { return FName; }

    // Appends ABytes, read in this code page, to AOut as UTF-8. A byte that
    // the code page leaves undefined becomes the character of its code
    // (0x81 as U+0081, as the classic systems read it) when it is below
    // 0xA0, U+FFFD otherwise.
    void ToUtf8(std::string_view ABytes, std::string& AOut) const;
    // Appends the bytes of the one character AChar (UTF-8) in this code
    // page to AOut; false, with AOut unchanged, when it has none.
    bool FromUtf8(std::string_view AChar, std::string& AOut) const;

private:
    std::string FName;
    iconv_t FToUtf8;
    iconv_t FFromUtf8;
};

}  // namespace vcl::stream
