// What the commands tell their user in English (UTF-8): each text that more
// than one command says is written here once.
#pragma once

#include <string>

#include "relaxation/hn_readings_check.h"

namespace kvt::english {

// Why readings are refused, naming the bounds of the measured values; empty
// for readings without a problem. kvt fit, kvt report and kvt check say it.
std::string ReadingsRefusal(const ReadingsCheck& check);

}  // namespace kvt::english
