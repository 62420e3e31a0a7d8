// The lab file's schema: the mark that makes an SQLite database a kvt lab
// file, and the migrations that bring any older schema to the present one.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kvt {

// PRAGMA application_id of every lab file ("kvtL").
inline constexpr std::int32_t kLabApplicationId = 0x6B76744C;

// Migration i (0-based) takes the schema from user_version i to i + 1; their
// number is the present schema version. Each is run in the transaction that
// sets the new user_version.
std::span<const std::string_view> LabMigrations();

}  // namespace kvt
