// A command's body with its errors turned into one message and exit code 1.
#pragma once

#include <iostream>
#include <string_view>
#include <type_traits>

#include "model/command_error.h"
#include "store/file_error_text.h"
#include "store/material_file_error.h"

namespace kvt {

// Runs `body` (returning an exit code, or nothing for 0); a data-file or
// command error becomes "<command>: <message>" on standard error and exit 1.
// `command` is the command as typed: "kvt generate", "kvt lab import".
template <typename Body>
int Guarded(std::string_view command, Body body) {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
      body();
      return 0;
    } else {
      return body();
    }
  } catch (const MaterialFileError& error) {
    std::cerr << command << ": " << DescribeForUser(error) << '\n';
  } catch (const CommandError& error) {
    std::cerr << command << ": " << error.what() << '\n';
  }
  return 1;
}

}  // namespace kvt
