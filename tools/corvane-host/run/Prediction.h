#pragma once

#include <ostream>
#include <string>

#include "corvane-host/run/CaseFile.h"
#include "corvane-host/run/ModelFacts.h"
#include "corvane-host/run/RunSummary.h"
#include "corvane-host/shared/CommandLine.h"
#include "corvane-host/shared/LinkDoor.h"

namespace corvane::host {

// Where a prediction reads and writes.
struct PredictionFiles {
  std::string model;    // handed to the link as MBALMODELNAME
  std::string results;  // handed to the link as MBALRESULTSFILENAME
  std::string plot;     // the SVG figure
  std::string table;    // the step table as CSV; empty: none
  std::string caseName;
};

// Plays the host's side of the case's coupled prediction through the link's five methods:
// the set-up, every step (the PUSH blocks, the rates from their inflow tables, the table row),
// the end of the run, the plot and the summary. model is what the run read in the model file,
// if it did: the tanks of the plot's legend, and the check of the wells' types already made.
// stats is what the link's server objects
// counted; options.input is the case file. Returns the exit status: 0 when every step ran and
// the results were saved, 2 when under --strict the case maps a layer the model lacks, 3 when
// the prediction stopped early. With options.recover a failure the server reported
// ("ABORTLEVEL" 1) is answered as a host would: "ABORTLEVEL" set back to 0, MBAL's wells and
// layers read again when the failure came before the model was initialised, a second
// "INITIALISEMBALMODEL" and the prediction again from step 1; the status is then the second
// attempt's.
int PlayPrediction(const Case& c, const PredictionFiles& files, const ModelFacts& model,
                   const CommandLine& options, LinkDoor& door, const ServerStats& stats,
                   std::ostream& out, std::ostream& err);

}  // namespace corvane::host
