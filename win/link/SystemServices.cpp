#include "win/link/SystemServices.h"

#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <oleauto.h>

#include <string>

#include "core/RuntimeError.h"
#include "win/shell/ComStrings.h"

namespace corvane::win {

namespace {

std::string LocaleText(LCTYPE item) {
  wchar_t text[96] = {};
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, item, text, 96);
  if (length <= 1) return {};
  return Utf8FromWide(text, static_cast<std::size_t>(length - 1));
}

}  // namespace

std::string SystemRegionalSettings::DecimalSeparator() const {
  const std::string separator = LocaleText(LOCALE_SDECIMAL);
  return separator.empty() ? "." : separator;
}

int SystemRegionalSettings::DefaultDecimals() const {
  DWORD digits = 2;
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDIGITS | LOCALE_RETURN_NUMBER,
                 reinterpret_cast<LPWSTR>(&digits), sizeof(digits) / sizeof(wchar_t));
  return static_cast<int>(digits);
}

double SystemRegionalSettings::ReadNumber(const std::string& text) const {
  const std::wstring wide = WideFromUtf8(text);
  double number = 0.0;
  const HRESULT hr =
      VarR8FromStr(const_cast<OLECHAR*>(wide.c_str()), LOCALE_USER_DEFAULT, 0, &number);
  if (hr == DISP_E_OVERFLOW) Raise(kErrorOverflow);
  if (FAILED(hr)) Raise(kErrorTypeMismatch);
  // The system's conversion is not always to the nearest double (Wine's 64-bit one can be a
  // unit in the last place off). A plain decimal number, as servers write them, is read to the
  // nearest double, as on every other platform: a session then reads the same numbers wherever
  // it runs or is replayed. Anything else the system accepts keeps the system's value.
  const std::string separator = DecimalSeparator();
  std::string plain = text;
  if (separator != ".") {
    if (plain.find('.') != std::string::npos) return number;  // a "." may group digits here
    for (std::size_t at = plain.find(separator); at != std::string::npos;
         at = plain.find(separator, at + 1)) {
      plain.replace(at, separator.size(), ".");
    }
  }
  try {
    return PortableRegionalSettings().ReadNumber(plain);
  } catch (const RuntimeError&) {
    return number;
  }
}

std::optional<CalendarDate> SystemRegionalSettings::ReadDate(const std::string& text) const {
  const std::wstring wide = WideFromUtf8(text);
  DATE date = 0.0;
  if (FAILED(VarDateFromStr(const_cast<OLECHAR*>(wide.c_str()), LOCALE_USER_DEFAULT, 0, &date)))
    return std::nullopt;
  UDATE parts{};
  if (FAILED(VarUdateFromDate(date, 0, &parts))) return std::nullopt;
  return CalendarDate{parts.st.wYear, parts.st.wMonth, parts.st.wDay};
}

std::string SystemRegionalSettings::MonthAbbreviation(int month) const {
  if (month < 1 || month > 12) return {};
  return LocaleText(LOCALE_SABBREVMONTHNAME1 + static_cast<LCTYPE>(month - 1));
}

void SystemMessageBox::Show(const std::string& text) {
  const std::wstring wide = WideFromUtf8(text);
  MessageBoxW(nullptr, wide.c_str(), nullptr, MB_OK);
}

std::optional<std::string> SystemSettings::Environment(std::string_view variable) const {
  const std::wstring name = WideFromUtf8(std::string(variable));
  const DWORD needed = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::wstring text(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(name.c_str(), text.data(), needed);
  if (length == 0 || length >= needed) return std::nullopt;
  return Utf8FromWide(text.data(), length);
}

std::optional<std::string> SystemSettings::Stored(std::string_view valueName) const {
  const std::wstring name = WideFromUtf8(std::string(valueName));
  constexpr const wchar_t* kKey = L"Software\\Corvane";
  // A number, as an administrator's tools write a switch, is read as its decimal text.
  DWORD number = 0;
  DWORD bytes = sizeof(number);
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, name.c_str(), RRF_RT_REG_DWORD, nullptr, &number,
                   &bytes) == ERROR_SUCCESS) {
    return std::to_string(number);
  }
  bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                   &bytes) != ERROR_SUCCESS ||
      bytes < sizeof(wchar_t)) {
    return std::nullopt;
  }
  std::wstring text(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, name.c_str(), RRF_RT_REG_SZ, nullptr, text.data(),
                   &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  text.resize(wcsnlen(text.c_str(), text.size()));
  return Utf8FromWide(text);
}

}  // namespace corvane::win
