#include "session/HostGridDataset.h"
#include "krdbmlimits.h"
#include "lxGridDataset.h"
#include "lxLayout.h"
#include "lxLevel.h"
#include "lxLevelList.h"
#include "session/HiddenNotices.h"

namespace tiles {

HostGridDataset::HostGridDataset(lxGridDataset* record)
{
    setLxGridDataset(record);
}

HostGridDataset::HostGridDataset(const HostGridDataset& other) = default;

HostGridDataset::~HostGridDataset() = default;

lxGridDataset* HostGridDataset::record() const
{
    return getLxGridDataset();
}

const char* HostGridDataset::levelName(int level) const
{
    const lxLayout* layout = record() ? record()->getLayout() : nullptr;
    const lxLevelList* levels = layout ? layout->getLevelList() : nullptr;
    const lxLevel* entry = levels ? levels->getLevel(level - getFirstLevel()) : nullptr;
    return entry && entry->getName() ? entry->getName() : "";
}

std::string HostGridDataset::noNameText(const std::string& tile) const
{
    return "builds no file name for tile " + tile + " (pattern \"" + getFilenamePattern() +
           "\"): the name would be empty or longer than " + std::to_string(krDBMLimits::kPathCapacity - 1) +
           " characters, or a token's text longer than " + std::to_string(krDBMLimits::kTokenCapacity - 1);
}

std::string HostGridDataset::notConfiguredReason() const
{
    // Without a directory the module leaves the dataset unconfigured and
    // says nothing; every other refusal comes with a notice.
    if (!*getVolume() && !*getRootPath())
        return "it has neither a volume nor a root path";
    return HiddenNotices::whereShown();
}

}  // namespace tiles
