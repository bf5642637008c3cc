#include "vcl/stream/CodePage_p.h"

#include <cerrno>

#include "vcl/core/SysUtils.h"

namespace vcl::stream {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Runs one conversion of AIn into AOut; the number of input bytes it took.
// Stops at the first sequence it cannot convert (errno tells why).
std::size_t Convert(iconv_t AConverter, std::string_view AIn, std::string& AOut, bool& AFailed)
{
    iconv(AConverter, nullptr, nullptr, nullptr, nullptr);  // initial state
    char* in = const_cast<char*>(AIn.data());
    std::size_t inLeft = AIn.size();
    AFailed = false;
    while (inLeft > 0) {
        char buffer[256];
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(AConverter, &in, &inLeft, &out, &outLeft);
        AOut.append(buffer, sizeof buffer - outLeft);
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            AFailed = true;
            break;
        }
    }
    if (!AFailed) {
        char buffer[64];
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        iconv(AConverter, nullptr, nullptr, &out, &outLeft);  // a stateful page's closing bytes
        AOut.append(buffer, sizeof buffer - outLeft);
    }
    return AIn.size() - inLeft;
}

}  // namespace

TCodePage::TCodePage(const std::string& AName) : FName(AName)
{
    FToUtf8 = iconv_open("UTF-8", AName.c_str());
    FFromUtf8 = iconv_open(AName.c_str(), "UTF-8");
    if (FToUtf8 == kNoConverter || FFromUtf8 == kNoConverter) {
        if (FToUtf8 != kNoConverter)
            iconv_close(FToUtf8);
        if (FFromUtf8 != kNoConverter)
            iconv_close(FFromUtf8);
        throw EConvertError("unknown encoding '" + AName + "'");
    }
    // The reader finds keywords, names, numbers and quotes byte by byte.
    static constexpr std::string_view kSyntax =
        " \t\r\nABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_'#$=:.,;[]()<>{}+-";
    std::string converted;
    bool failed = false;
    Convert(FToUtf8, kSyntax, converted, failed);
    if (failed || converted != kSyntax) {
        iconv_close(FToUtf8);
        iconv_close(FFromUtf8);
        throw EConvertError("encoding '" + AName + "' does not write letters, digits and quotes as ASCII does; "
                            "a description cannot be read in it");
    }
}

TCodePage::~TCodePage()
{
    iconv_close(FToUtf8);
    iconv_close(FFromUtf8);
}

void TCodePage::ToUtf8(std::string_view ABytes, std::string& AOut) const
{
    while (!ABytes.empty()) {
        bool failed = false;
        const std::size_t taken = Convert(FToUtf8, ABytes, AOut, failed);
        ABytes.remove_prefix(taken);
        if (!failed)
            break;
        // An undefined byte (or a sequence cut short): one character for it.
        const auto byte = static_cast<unsigned char>(ABytes.front());
        EncodeUtf8(AOut, byte >= 0x80 && byte < 0xA0 ? char32_t(byte) : char32_t(0xFFFD));
        ABytes.remove_prefix(1);
    }
}

bool TCodePage::FromUtf8(std::string_view AChar, std::string& AOut) const
{
    std::string bytes;
    bool failed = false;
    Convert(FFromUtf8, AChar, bytes, failed);
    if (failed)
        return false;
    AOut += bytes;
    return true;
}

}  // namespace vcl::stream
