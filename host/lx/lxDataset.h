#ifndef LX_DATASET_H
#define LX_DATASET_H

#include "lx_export.h"
#include "zuBase.h"
#include "zuString.h"

// The tile metadata record of a dataset: its name, title, volume and root
// path. The volume goes in front of the root path with nothing between them
// ("E:" and "\tiles").
class LX_EXPORT lxDataset : public zuBase {
public:
    lxDataset();

    zuString& datasetName() { return m_datasetName; }
    const zuString& datasetName() const { return m_datasetName; }
    zuString& datasetTitle() { return m_datasetTitle; }
    const zuString& datasetTitle() const { return m_datasetTitle; }
    zuString& volume() { return m_volume; }
    const zuString& volume() const { return m_volume; }
    zuString& rootPath() { return m_rootPath; }
    const zuString& rootPath() const { return m_rootPath; }

protected:
    virtual ~lxDataset();

private:
    zuString m_datasetName;
    zuString m_datasetTitle;
    zuString m_volume;
    zuString m_rootPath;
};

#endif
