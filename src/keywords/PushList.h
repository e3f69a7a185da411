#pragma once

#include <string>

#include "state/LinkState.h"

namespace corvane {

// Appends text as the next line; error 6 at 32767 lines, list unchanged.
void AddPushString(LinkState& link, std::string text);
// Empties the list. It keeps its room for a block of the usual size, so that the next layer's
// block does not allocate it again; a list grown far beyond that gives its memory back.
void ClearPushStrings(LinkState& link);
// Stores the layer slot for the next build; a number above NumMbalLayers stores 0.
void SetPushLayerNumber(LinkState& link, std::int16_t number);
void GetNumPushStrings(const LinkState& link, std::int16_t& count);
// Line index, or empty text when index is outside 1..NumPushStrings.
void GetPushString(const LinkState& link, std::int16_t index, std::string& text);

// Property rows.
void SetAddPushString(LinkState& link, std::int16_t& Num, std::string& Value);
void GetPushStringRow(LinkState& link, std::int16_t& Num, std::string& Result);
void GetNumberOfPushStrings(LinkState& link, std::int16_t& Num, double& Result);
void SetClearAllPushStrings(LinkState& link, std::int16_t& Num, double& Value);
void SetPushLayerNumberRow(LinkState& link, std::int16_t& Num, double& Value);

}  // namespace corvane
