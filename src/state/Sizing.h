#pragma once

#include "state/LinkState.h"

namespace corvane {

// Built-in default paths of the model and results files.
inline constexpr const char* kDefaultModelName = "sample.mbi";
inline constexpr const char* kDefaultResultsFileName = "sample.mbr";
inline constexpr std::int16_t kDefaultMaxLayers = 1024;

// Resizes every registry and snapshot array to the bounds the counts demand, keeping existing
// cells, then calls ResizeTimeStorage. A negative bound is error 9 and changes nothing.
void ResizeStorage(LinkState& link);
// Resizes the per-time-step arrays and the two MBAL slot index arrays.
void ResizeTimeStorage(LinkState& link);

// The scalar settings rows.
void GetAbortLevel(LinkState& link, std::int16_t& Num, double& Result);
void SetAbortLevel(LinkState& link, std::int16_t& Num, double& Value);
void SetUnitsEng(LinkState& link, std::int16_t& Num, double& Value);
void SetUnitsSi(LinkState& link, std::int16_t& Num, double& Value);
void SetSimRunning(LinkState& link, std::int16_t& Num, double& Value);
void SetSimFinished(LinkState& link, std::int16_t& Num, double& Value);

}  // namespace corvane
