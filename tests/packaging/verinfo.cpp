// Prints the version block of an executable as the Windows version API
// reports it (GetFileVersionInfoW / VerQueryValueW), one "name=value" line
// each, in UTF-8. Exit status 1 when the file has no version block.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Passing -1 makes the returned size count the terminating null: "abc" gives 4, and pop_back trims
// the result to 3. A size of 1 is an empty text and 0 a failed conversion; both come back as an
// empty string.
std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.pop_back();
    return out;
}

// Digits are not padded, so 4 prints as "0x4". The longest result is "0x", eight digits and the
// null, 11 of the 16 characters.
std::string hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
    return text;
}

std::string quad(DWORD ms, DWORD ls) {
    return std::to_string(HIWORD(ms)) + "." + std::to_string(LOWORD(ms)) + "." + std::to_string(HIWORD(ls)) +
           "." + std::to_string(LOWORD(ls));
}

// CommandLineToArgvW returns the pointer array and its strings as one block, which a single
// LocalFree releases.
struct LocalFreeDeleter {
    void operator()(wchar_t** argv) const noexcept { LocalFree(argv); }
};

void line(const std::string& name, const std::string& value) {
    std::printf("%s=%s\n", name.c_str(), value.c_str());
}

} // namespace

int main() {
    int argc = 0;
    // The wide command line keeps characters of the path that the narrow argv could lose in the
    // ANSI code page.
    const std::unique_ptr<wchar_t*, LocalFreeDeleter> argv(CommandLineToArgvW(GetCommandLineW(), &argc));
    if (!argv || argc != 2) {
        std::fputs("usage: verinfo FILE.exe\n", stderr);
        return 2;
    }
    const wchar_t* path = argv.get()[1];
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0) {
        std::fputs("no version block\n", stderr);
        return 1;
    }
    // VerQueryValueW hands out pointers into this buffer, so it must outlive each use of value
    // below.
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(path, 0, size, block.data())) {
        std::fputs("GetFileVersionInfoW failed\n", stderr);
        return 1;
    }

    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        line("Signature", hex(fixed->dwSignature));
        line("FileVersion", quad(fixed->dwFileVersionMS, fixed->dwFileVersionLS));
        line("ProductVersion", quad(fixed->dwProductVersionMS, fixed->dwProductVersionLS));
        line("FileFlagsMask", hex(fixed->dwFileFlagsMask));
        line("FileFlags", hex(fixed->dwFileFlags));
        line("FileOS", hex(fixed->dwFileOS));
        line("FileType", hex(fixed->dwFileType));
        line("FileSubtype", hex(fixed->dwFileSubtype));
        line("FileDate", quad(fixed->dwFileDateMS, fixed->dwFileDateLS));
    }
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length)) {
        const auto* pairs = static_cast<const WORD*>(value);
        // The length is in bytes: 8 bytes are 4 WORDs, hence two lines. The i + 1 test keeps an
        // odd last WORD from being read as a pair.
        for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2) {
            line("Translation", hex(pairs[i]) + " " + hex(pairs[i + 1]));
        }
    }
    for (const wchar_t* key : {L"CompanyName", L"FileDescription", L"FileVersion", L"ProductName", L"ProductVersion"}) {
        // The table name is fixed, not built from the Translation pairs, so strings stored under
        // another table are not printed. A missing key prints no line and leaves the exit status
        // 0.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\000004b0\\") + key;
        if (VerQueryValueW(block.data(), query.c_str(), &value, &length)) {
            line("String." + utf8(key), utf8(static_cast<const wchar_t*>(value)));
        }
    }
    return 0;
}
