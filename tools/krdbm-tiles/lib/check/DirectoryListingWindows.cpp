#include "check/DirectoryListing.h"

#include <windows.h>

#include <cwchar>

// The Windows reader of DirectoryListing: FindFirstFileExW with basic
// information and large fetches, every name kept in upper case.

namespace tiles {

namespace {

// `text` (`length` bytes of code page `codePage`) in upper case as UTF-8,
// the form names are kept and looked up in. Empty when it cannot be
// converted.
std::string folded(const char* text, int length, UINT codePage)
{
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    int wideLength = MultiByteToWideChar(codePage, 0, text, length, &wide[0], length);
    if (wideLength <= 0)
        return std::string();
    std::wstring upper(static_cast<std::size_t>(wideLength) * 2, L'\0');
    const int upperLength = LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide.c_str(), wideLength, &upper[0],
                                         static_cast<int>(upper.size()));
    if (upperLength <= 0)
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, upper.c_str(), upperLength, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, upper.c_str(), upperLength, &result[0], size, nullptr, nullptr);
    return result;
}

std::string folded(const wchar_t* name)
{
    const int length = static_cast<int>(std::wcslen(name));
    const int size = WideCharToMultiByte(CP_UTF8, 0, name, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, name, length, &utf8[0], size, nullptr, nullptr);
    return folded(utf8.data(), static_cast<int>(utf8.size()), CP_UTF8);
}

}  // namespace

std::string DirectoryListing::foldedName(const char* name, std::size_t length)
{
    return folded(name, static_cast<int>(length), CP_ACP);
}

bool DirectoryListing::readEntries(const std::string& directory)
{
    // Paths reach the C runtime's stat in the ANSI code page; the same
    // conversion here names the same directory.
    std::string pattern = directory;
    if (!pattern.empty() && pattern.back() != '/' && pattern.back() != '\\')
        pattern += '/';
    pattern += '*';
    const int length = MultiByteToWideChar(CP_ACP, 0, pattern.c_str(), -1, nullptr, 0);
    if (length <= 0)
        return false;
    std::wstring widePattern(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, pattern.c_str(), -1, &widePattern[0], length);
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileExW(widePattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            m_status = kAbsent;
        return false;
    }
    do {
        if (std::wcscmp(entry.cFileName, L".") == 0 || std::wcscmp(entry.cFileName, L"..") == 0)
            continue;
        const std::string name = folded(entry.cFileName);
        if (name.empty())
            continue;
        const DWORD attributes = entry.dwFileAttributes;
        add(name.data(), name.size(),
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? kLinkKind
            : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? kDirectoryKind
                                                             : kOtherKind);
    } while (FindNextFileW(search, &entry));
    const DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES) {
        *this = DirectoryListing();
        return false;
    }
    return true;
}

}  // namespace tiles
