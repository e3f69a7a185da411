#pragma once

#include "platform/MessageBox.h"
#include "platform/RegionalSettings.h"
#include "platform/Settings.h"

namespace corvane::win {

// The user's regional settings as the system keeps them, read afresh on every call.
class SystemRegionalSettings : public RegionalSettings {
 public:
  std::string DecimalSeparator() const override;
  int DefaultDecimals() const override;
  double ReadNumber(const std::string& text) const override;
  std::optional<CalendarDate> ReadDate(const std::string& text) const override;
  std::string MonthAbbreviation(int month) const override;
};

// The system's modal message box, with an OK button and no title of its own.
class SystemMessageBox : public MessageBox {
 public:
  void Show(const std::string& text) override;
};

// The process environment, then the user's values under HKEY_CURRENT_USER\Software\Corvane:
// text values (REG_SZ) as they are, numbers (REG_DWORD) as their decimal text.
class SystemSettings : public SettingsSource {
 public:
  std::optional<std::string> Environment(std::string_view variable) const override;
  std::optional<std::string> Stored(std::string_view valueName) const override;
};

}  // namespace corvane::win
