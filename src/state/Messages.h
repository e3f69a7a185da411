#pragma once

#include <string>

#include "state/LinkState.h"

namespace corvane {

// Appends one message; error 6 at 32767 messages, list unchanged.
void AddTextString(LinkState& link, const std::string& text, const std::string& type);
void ResizeMessageList(LinkState& link);

void GetNumberOfTextStrings(LinkState& link, std::int16_t& Num, double& Result);
void GetTextString(LinkState& link, std::int16_t& Num, std::string& Result);
void GetTextType(LinkState& link, std::int16_t& Num, std::string& Result);
void DeleteTextString(LinkState& link, std::int16_t& Num, double& Value);
void DeleteAllTextStrings(LinkState& link, std::int16_t& Num, double& Value);
void SetNumberOfTextStrings(LinkState& link, std::int16_t& Num, double& Value);

}  // namespace corvane
