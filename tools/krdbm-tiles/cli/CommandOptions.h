#ifndef KRDBM_TILES_COMMANDOPTIONS_H
#define KRDBM_TILES_COMMANDOPTIONS_H

#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace tiles {

// The options that several commands take, in the same words each time.
class CommandOptions {
public:
    // RECORD, the record file (required).
    static CLI::Option* addRecord(CLI::App& command, std::string& record);
    // --dataset NAME, the dataset to work on.
    static CLI::Option* addDataset(CLI::App& command, std::string& dataset);
    // --strict: the pattern and dataset findings make the exit code 2.
    static CLI::Option* addStrict(CLI::App& command, bool& strict);
};

}  // namespace tiles

#endif
