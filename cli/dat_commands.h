// `hash` and the `dat` commands (check, rename, missing): their options on
// the command line and their runs, kept apart from the image commands.
#pragma once

#include <memory>

namespace CLI {
class App;
}

namespace tarvik::cli {

class Reporter;

class DatCommands {
  public:
    // Adds the commands to `app`.
    explicit DatCommands(CLI::App& app);
    ~DatCommands();
    DatCommands(const DatCommands&) = delete;
    DatCommands& operator=(const DatCommands&) = delete;

    // The command line chose one of these commands.
    bool chosen() const;
    void Run(Reporter& rep) const;

    struct State;  // the parsed options

  private:
    std::unique_ptr<State> s_;
};

}  // namespace tarvik::cli
