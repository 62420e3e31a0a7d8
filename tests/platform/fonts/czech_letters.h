// The Czech letters at their code page 852 codes, with the letters they are built on.
#pragma once

#include <array>
#include <cstdint>

namespace kvt::test {

struct AccentedLetter {
  std::uint8_t code;
  char base;
  const char* name;  // for failure messages
};

inline constexpr std::array<AccentedLetter, 30> kCzechLetters = {{
    {0xA0, 'a', "á"}, {0x9F, 'c', "č"}, {0xD4, 'd', "ď"}, {0x82, 'e', "é"}, {0xD8, 'e', "ě"}, {0xA1, 'i', "í"},
    {0xE5, 'n', "ň"}, {0xA2, 'o', "ó"}, {0xFD, 'r', "ř"}, {0xE7, 's', "š"}, {0x9C, 't', "ť"}, {0xA3, 'u', "ú"},
    {0x85, 'u', "ů"}, {0xEC, 'y', "ý"}, {0xA7, 'z', "ž"}, {0xB5, 'A', "Á"}, {0xAC, 'C', "Č"}, {0xD2, 'D', "Ď"},
    {0x90, 'E', "É"}, {0xB7, 'E', "Ě"}, {0xD6, 'I', "Í"}, {0xD5, 'N', "Ň"}, {0xE0, 'O', "Ó"}, {0xFC, 'R', "Ř"},
    {0xE6, 'S', "Š"}, {0x9B, 'T', "Ť"}, {0xE9, 'U', "Ú"}, {0xDE, 'U', "Ů"}, {0xED, 'Y', "Ý"}, {0xA6, 'Z', "Ž"},
}};

}  // namespace kvt::test
