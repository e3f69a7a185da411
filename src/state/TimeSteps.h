#pragma once

#include "state/LinkState.h"

namespace corvane {

// The host layer that is the n-th layer of the current well at the current time step, passing
// over linked layers that are shut; 0 when there is none.
std::int16_t NthOpenLayerOfCurrentWell(LinkState& link, std::int16_t n);

// The five per-layer value arrays reached by the rate and pressure rows.
enum class LayerQuantity { OilRate, WaterRate, GasRate, StaticPressure, FlowPressure };

// Unsuffixed rows: Num is a position among the current well's layers.
void SetLayerValueOfCurrentWell(LinkState& link, LayerQuantity q, std::int16_t& Num, double& Value);
void GetLayerValueOfCurrentWell(LinkState& link, LayerQuantity q, std::int16_t& Num,
                                double& Result);
// Rows with the suffix 2: Num is the host layer number.
void SetLayerValue(LinkState& link, LayerQuantity q, std::int16_t& Num, double& Value);
void GetLayerValue(LinkState& link, LayerQuantity q, std::int16_t& Num, double& Result);

void SetCurrentTimeStep(LinkState& link, std::int16_t& Num, double& Value);
void SetMaxTimeStep(LinkState& link, std::int16_t& Num, double& Value);
void SetTimeInDays(LinkState& link, std::int16_t& Num, double& Value);
void SetTimeInterval(LinkState& link, std::int16_t& Num, double& Value);
void SetWellNumber(LinkState& link, std::int16_t& Num, double& Value);

void GetLayerOpenStatus(LinkState& link, std::int16_t& Num, double& Result);
void GetIsWellOpen(LinkState& link, std::int16_t& Num, double& Result);
void OpenNetWell(LinkState& link, std::int16_t& Num, double& Value);
void CloseNetWell(LinkState& link, std::int16_t& Num, double& Value);
void OpenHostLayer(LinkState& link, std::int16_t& Num, double& Value);
void CloseHostLayer(LinkState& link, std::int16_t& Num, double& Value);
void CopyLayerOpenCloseStatus(LinkState& link, std::int16_t& Num, double& Value);
void ShutAllMappedWellsAtStart(LinkState& link, std::int16_t& Num, double& Value);
void SetDowntime(LinkState& link, std::int16_t& Num, double& Value);
void ZeroAllLayerRatesAtThisTimeStep(LinkState& link, std::int16_t& Num, double& Value);

}  // namespace corvane
