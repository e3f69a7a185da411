#pragma once

namespace corvane {

// The four property methods, each with its own table of names.
enum class PropertyMethod { GetNum, SetNum, GetString, SetString };

}  // namespace corvane
