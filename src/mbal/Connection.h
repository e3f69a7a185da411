#pragma once

#include <string>

#include "core/DialogUpdates.h"
#include "state/LinkState.h"

namespace corvane {

void InitialiseServer(LinkState& link);
void UninitialiseServer(LinkState& link);
// Puts `next` (nullptr for none) in the place of the link's server object. Dropping one that
// holds steps of the prediction loses the prediction's results (PredictionResultsLost).
void ReplaceServer(LinkState& link, std::unique_ptr<OpenServer> next);

// The three wrappers through which all server traffic passes. They call the server only while
// ServerActive is set; a reported failure becomes a message and drops the connection. A server
// that has gone away (ServerLost) is reported and dropped the same way, and its error still ends
// the property call.
// A command whose refusal is an answer, not a failure: false, with no message and the server
// still in use, when the server refused it. Only for a question whose refusal leaves the
// server as it was (a trial booking the tank cannot take).
bool OSTryCommand(LinkState& link, const std::string& command);
void OSDoCommand(LinkState& link, const std::string& command);
void OSSetValue(LinkState& link, const std::string& tag, std::int16_t value);
void OSSetValue(LinkState& link, const std::string& tag, double value);
std::string OSGetValue(LinkState& link, const std::string& tag);

// Runs prefix + '"' + fileName + '"' + ")" through OSDoCommand. A name holding a double quote
// cannot be passed inside the quotes: it is reported as a server failure and nothing is sent.
void OSDoFileCommand(LinkState& link, const std::string& prefix, const std::string& fileName);

std::string GetAppNameFromTag(LinkState& link, const std::string& tag);

// Server text converted through the regional settings (error 13 for empty or non-numeric text).
double ReadServerNumber(const LinkState& link, const std::string& text);
std::int16_t ReadServerInt16(const LinkState& link, const std::string& text);

// The link's initialisation behind "INITIALISECORVANE".
void InitialiseLink(LinkState& link, DialogUpdates& dialog);

void SetInitialiseServer(LinkState& link, std::int16_t& Num, double& Value);
void SetTerminateServer(LinkState& link, std::int16_t& Num, double& Value);
void SetUninitialiseServer(LinkState& link, std::int16_t& Num, double& Value);
void GetServerStatus(LinkState& link, std::int16_t& Num, double& Result);

}  // namespace corvane
