/*
 * Walks the CLI11 command tree into a flat list of commands and prints that list as a completion
 * script for one shell. Collect fills the list, parents before children, and a command's full path
 * serves as its key. The bash and zsh scripts replay the typed words to find that path and look up
 * its words; the fish script keeps no such state, so its lines carry their own conditions.
 */
#include "cli/shell_completion.h"

#include <regex>
#include <vector>

namespace kvt {

namespace {

// The names keep their dashes, since bash and zsh compare them with the typed word as they stand;
// Fish cuts them off again.
struct OptionWords {
  std::vector<std::string> names;  // "--picture", "-h"
  bool takesValue = false;
  std::vector<std::string> choices;  // of a value checked against a set ({csv,json})
  std::string description;
};

struct CommandWords {
  std::string path;  // "kvt lab export"
  std::string name;  // "export"
  std::string description;
  std::vector<std::string> subcommands;
  std::vector<OptionWords> options;
};

std::vector<std::string> ChoicesOf(const std::string& typeName) {
  // Takes the first braced list in the type name. For "{csv,json}" the comma at 3 gives "csv",
  // start moves to 4, and the rest, "json", is added after the loop. Without braces there are no
  // choices.
  static const std::regex set("\\{([^}]*)\\}");
  std::smatch match;
  std::vector<std::string> choices;
  if (!std::regex_search(typeName, match, set)) return choices;
  const std::string list = match[1];
  std::size_t start = 0;
  for (std::size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
    choices.push_back(list.substr(start, comma - start));
  choices.push_back(list.substr(start));
  return choices;
}

void Collect(const CLI::App& app, const std::string& path, std::vector<CommandWords>& out) {
  CommandWords command{path, app.get_name(), app.get_description(), {}, {}};
  for (const CLI::Option* option : app.get_options()) {
    // Positionals are not completed by name, and an empty group is how CLI11 hides an option.
    // Hidden subcommands are dropped below with everything under them, because the recursion
    // follows the same filtered list.
    if (option->get_positional() || option->get_group().empty()) continue;
    OptionWords words;
    for (const std::string& name : option->get_lnames()) words.names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) words.names.push_back("-" + name);
    if (words.names.empty()) continue;
    words.takesValue = option->get_items_expected_max() > 0;  // a flag expects none
    words.choices = ChoicesOf(option->get_type_name());
    words.description = option->get_description();
    command.options.push_back(std::move(words));
  }
  const auto subcommands = app.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
  for (const CLI::App* sub : subcommands) command.subcommands.push_back(sub->get_name());
  out.push_back(command);
  for (const CLI::App* sub : subcommands) Collect(*sub, path + " " + sub->get_name(), out);
}

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// A description inside single quotes.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  // A quote in the text closes the string, adds an escaped quote and opens the string again: it's
  // becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::vector<std::string> ValueOptions(const CommandWords& c) {
  std::vector<std::string> names;
  for (const OptionWords& o : c.options) {
    if (o.takesValue) names.insert(names.end(), o.names.begin(), o.names.end());
  }
  return names;
}

std::vector<std::string> AllOptions(const CommandWords& c) {
  std::vector<std::string> names;
  for (const OptionWords& o : c.options) names.insert(names.end(), o.names.begin(), o.names.end());
  return names;
}

// The cases of the loop over the words before the cursor: a word that names
// a subcommand of the command so far goes down to it.
std::string PathCases(const std::vector<CommandWords>& commands) {
  std::string out;
  for (const CommandWords& c : commands) {
    for (const std::string& sub : c.subcommands) {
      // For "kvt lab export" the script matches "kvt:lab" and then "kvt lab:export". The path in
      // the pattern keeps equal names under different commands apart, and a word that matches
      // nothing leaves the path as it was.
      out += "      \"" + c.path + ":" + sub + "\") path=\"$path " + sub + "\" ;;\n";
    }
  }
  return out;
}

std::string Bash(const std::vector<CommandWords>& commands) {
  std::string s =
      "# bash completion for kvt, made from its command definitions (kvt --completions bash)\n"
      "_kvt() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} path=kvt i\n"
      "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      "    case \"$path:${COMP_WORDS[i]}\" in\n" +
      PathCases(commands) +
      "    esac\n"
      "  done\n"
      "  local commands=\"\" options=\"\" values=\"\"\n"
      "  case \"$path\" in\n";
  for (const CommandWords& c : commands) {
    s += "    \"" + c.path + "\") commands=\"" + Joined(c.subcommands) + "\" options=\"" + Joined(AllOptions(c)) +
         "\" values=\"" + Joined(ValueOptions(c)) + "\" ;;\n";
  }
  s += "  esac\n  case \"$path:$prev\" in\n";
  for (const CommandWords& c : commands) {
    for (const OptionWords& o : c.options) {
      if (o.choices.empty()) continue;
      for (const std::string& name : o.names) {
        // These cases return at once; otherwise an option with choices that is also in values
        // would be offered file names below.
        s += "    \"" + c.path + ":" + name + "\") COMPREPLY=($(compgen -W \"" + Joined(o.choices) +
             "\" -- \"$cur\")); return ;;\n";
      }
    }
  }
  // The spaces around both sides make this a match of whole words: without them -s would be found
  // inside --starts.
  s += "  esac\n"
       "  if [[ \" $values \" == *\" $prev \"* ]]; then\n"
       "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
       "  elif [[ $cur == -* ]]; then\n"
       "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
       "  elif [ -n \"$commands\" ]; then\n"
       "    COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
       "  else\n"
       "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
       "  fi\n"
       "}\n"
       "complete -o filenames -F _kvt kvt\n";
  return s;
}

std::string Zsh(const std::vector<CommandWords>& commands) {
  // In zsh, words counts from 1 and holds the command itself first, so the loop starts at 2. The
  // #compdef line has to stay first, as compinit looks for it there.
  std::string s =
      "#compdef kvt\n"
      "# zsh completion for kvt, made from its command definitions (kvt --completions zsh)\n"
      "_kvt() {\n"
      "  local path=kvt i prev=${words[CURRENT-1]}\n"
      "  local -a commands options values choices\n"
      "  for ((i = 2; i < CURRENT; i++)); do\n"
      "    case \"$path:${words[i]}\" in\n" +
      PathCases(commands) +
      "    esac\n"
      "  done\n"
      "  case \"$path\" in\n";
  for (const CommandWords& c : commands) {
    s += "    \"" + c.path + "\") commands=(" + Joined(c.subcommands) + ") options=(" + Joined(AllOptions(c)) +
         ") values=(" + Joined(ValueOptions(c)) + ") ;;\n";
  }
  s += "  esac\n  case \"$path:$prev\" in\n";
  for (const CommandWords& c : commands) {
    for (const OptionWords& o : c.options) {
      if (o.choices.empty()) continue;
      for (const std::string& name : o.names)
        s += "    \"" + c.path + ":" + name + "\") compadd -- " + Joined(o.choices) + "; return ;;\n";
    }
  }
  s += "  esac\n"
       "  if (( ${values[(Ie)$prev]} )); then\n"
       "    _files\n"
       "  elif [[ ${words[CURRENT]} == -* ]]; then\n"
       "    compadd -- $options\n"
       "  elif (( $#commands )); then\n"
       "    compadd -- $commands\n"
       "  else\n"
       "    _files\n"
       "  fi\n"
       "}\n"
       "_kvt \"$@\"\n";
  return s;
}

std::string Fish(const std::vector<CommandWords>& commands) {
  std::string s =
      "# fish completion for kvt, made from its command definitions (kvt --completions fish)\n"
      "complete -c kvt -f\n";
  // A command's words apply when its path has been typed and none of its subcommands yet.
  for (const CommandWords& c : commands) {
    std::string condition;
    std::size_t start = 4;  // after "kvt "
    // For "kvt lab export" this takes lab, then export, joined by "; and ". For "kvt" alone, start
    // already lies beyond the end and the loop does not run, which leaves only the test that no
    // subcommand was seen.
    while (start <= c.path.size() && c.path.size() > 3) {
      const std::size_t space = c.path.find(' ', start);
      const std::string word = c.path.substr(start, space == std::string::npos ? std::string::npos : space - start);
      condition += (condition.empty() ? "" : "; and ") + std::string("__fish_seen_subcommand_from ") + word;
      if (space == std::string::npos) break;
      start = space + 1;
    }
    if (!c.subcommands.empty())
      condition +=
          (condition.empty() ? "" : "; and ") + std::string("not __fish_seen_subcommand_from ") + Joined(c.subcommands);
    const std::string when = condition.empty() ? "" : " -n " + Quoted(condition);
    for (const CommandWords& sub : commands) {
      // Keeps direct children only. Under "kvt", "kvt lab" passes, while "kvt lab export" has a
      // further space and is left to "kvt lab".
      if (sub.path.rfind(c.path + " ", 0) != 0 || sub.path.find(' ', c.path.size() + 1) != std::string::npos) continue;
      s += "complete -c kvt" + when + " -a " + sub.name + " -d " + Quoted(sub.description) + "\n";
    }
    for (const OptionWords& o : c.options) {
      s += "complete -c kvt" + when;
      for (const std::string& name : o.names)
        s += name.rfind("--", 0) == 0 ? " -l " + name.substr(2) : " -s " + name.substr(1);
      // File names are off for kvt as a whole (-f above), so an option with a free value turns
      // them on again with -F, while -x offers the listed choices instead.
      if (o.takesValue) s += o.choices.empty() ? " -r -F" : " -x -a " + Quoted(Joined(o.choices));
      s += " -d " + Quoted(o.description) + "\n";
    }
  }
  return s;
}

}  // namespace

std::optional<std::string> ShellCompletion(const CLI::App& app, std::string_view shell) {
  std::vector<CommandWords> commands;
  // The root path is fixed as "kvt" because the bash and zsh scripts start from path=kvt; the
  // app's own name plays no part in the keys.
  Collect(app, "kvt", commands);
  if (shell == "bash") return Bash(commands);
  if (shell == "zsh") return Zsh(commands);
  if (shell == "fish") return Fish(commands);
  return std::nullopt;
}

}  // namespace kvt
