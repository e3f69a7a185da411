#pragma once

#include <string>

#include "state/LinkState.h"

namespace corvane {

// Makes the model index of every host layer whose slot holds no MBAL layer negative.
void MarkUnlinkedHostLayers(LinkState& link);

// Host layers.
void AddHostLayerName(LinkState& link, std::int16_t& Num, std::string& Value);
void AddHostMainCode(LinkState& link, std::int16_t& Num, std::string& Value);
void GetHostLayerName(LinkState& link, std::int16_t& Num, std::string& Result);
void GetHostLayerMainCode(LinkState& link, std::int16_t& Num, std::string& Result);
void GetTotalNumOfHostLayers(LinkState& link, std::int16_t& Num, double& Result);
void GetWellNumOfHostLayer(LinkState& link, std::int16_t& Num, double& Result);
void SetHostLayerModelIndex(LinkState& link, std::int16_t& Num, double& Value);
void GetHostLayerModelIndex(LinkState& link, std::int16_t& Num, double& Result);
void DeleteAllHostLayerNames(LinkState& link, std::int16_t& Num, double& Value);
void UpdateAllLayersNotConnectedToAnMbalLayer(LinkState& link, std::int16_t& Num, double& Value);

// Net wells.
void SetNumNetWells(LinkState& link, std::int16_t& Num, double& Value);
void SetNetWellName(LinkState& link, std::int16_t& Num, std::string& Value);
void SetNetWellType(LinkState& link, std::int16_t& Num, double& Value);
void GetWellStaticPressure(LinkState& link, std::int16_t& Num, double& Result);
void ResetWellStaticPressure(LinkState& link, std::int16_t& Num, double& Value);

// MBAL layers and wells.
void AddMbalLayerName(LinkState& link, std::int16_t& Num, std::string& Value);
void GetMbalLayerName(LinkState& link, std::int16_t& Num, std::string& Result);
void GetTotalNumOfMbalLayers(LinkState& link, std::int16_t& Num, double& Result);
void DeleteAllMbalLayerNames(LinkState& link, std::int16_t& Num, double& Value);
void SetMbalWellIndex(LinkState& link, std::int16_t& Num, double& Value);
void SetMbalLayerIndex(LinkState& link, std::int16_t& Num, double& Value);
void GetMbalWellIndex(LinkState& link, std::int16_t& Num, double& Result);
void GetMbalLayerIndex(LinkState& link, std::int16_t& Num, double& Result);
void SetMbalWellName(LinkState& link, std::int16_t& Num, std::string& Value);
void GetMbalWellName(LinkState& link, std::int16_t& Num, std::string& Result);

}  // namespace corvane
