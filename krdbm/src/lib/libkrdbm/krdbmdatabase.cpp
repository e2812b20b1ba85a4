/*
 * Implements the database object, an ordered list of dataset pointers together with a stored
 * handle and the registration of the class. Edits of the list also set or clear the database
 * pointer of the datasets involved. Edits by iterator first turn the position into an index by
 * searching for the dataset it holds, while removeDataset and replaceDataset search for the given
 * pointer directly. push_back_dataset and addDataset both go through insert_dataset. The
 * class-wide functions pass the static s_classType to krDBMClassFamily.
 */
#include "krdbmdatabase.h"
#include "krdbmclassfamily.h"
#include "krdbmdataset.h"
#include "krdbmdefs.h"

namespace {

// The database class cannot work without the host's zuBase record.
void checkBaseClassType(const zuBase::ClassType* baseClassType)
{
    KRDBM_ASSERT_BASE_CLASS_TYPE(baseClassType);
}

}  // namespace

// Null until initializeClass creates the record, and null again after shutdownClass.
zuBase::ClassType* krDBMDatabase::s_classType = nullptr;

krDBMDatabase::krDBMDatabase() : m_lxHandle(nullptr), m_datasets()
{
    registerInstance(s_classType);
}

krDBMDatabase::~krDBMDatabase()
{
    unregisterInstance(s_classType);
}

void krDBMDatabase::setLxHandle(lxDatabase* handle)
{
    m_lxHandle = handle;
}

lxDatabase* krDBMDatabase::getLxHandle() const
{
    return m_lxHandle;
}

unsigned int krDBMDatabase::size_dataset() const
{
    return static_cast<unsigned int>(m_datasets.size());
}

unsigned int krDBMDatabase::getNumDatasets() const
{
    return size_dataset();
}

bool krDBMDatabase::empty_dataset() const
{
    return m_datasets.empty();
}

krDBMDatabase::const_iterator krDBMDatabase::begin_dataset() const
{
    return m_datasets.cbegin();
}

krDBMDatabase::const_iterator krDBMDatabase::end_dataset() const
{
    return m_datasets.cend();
}

krDBMDataset* krDBMDatabase::getDataset(int index)
{
    // With 3 datasets the indexes 0 to 2 are valid; anything else gives null.
    if (index < 0 || static_cast<unsigned int>(index) >= size_dataset())
        return nullptr;
    return m_datasets[static_cast<std::size_t>(index)];
}

// Searches from the front and returns the list's size when the dataset is absent. In a list A, B,
// C, looking for C gives 2 and an unlisted dataset gives 3.
std::size_t krDBMDatabase::indexOf(const krDBMDataset* dataset) const
{
    std::size_t index = 0;
    while (index < m_datasets.size() && m_datasets[index] != dataset)
        ++index;
    return index;
}

// The position must be this list's end or point at an element, since it is dereferenced otherwise.
// Because the search is by dataset, a position at the second A of A, B, A resolves to index 0.
std::size_t krDBMDatabase::targetIndex(const_iterator position) const
{
    // A position inside this list or another one: what counts is the
    // dataset it holds, looked for from the front of this list.
    return position == end_dataset() ? m_datasets.size() : indexOf(*position);
}

int krDBMDatabase::insert_dataset(krDBMDataset* dataset, const_iterator position)
{
    if (!dataset)
        return KR_FAILURE;
    // An index equal to the size appends, which also covers a position whose dataset is not in
    // this list.
    const std::size_t index = targetIndex(position);
    // A list that cannot grow (the host allocator fails, or the length
    // limit) is left unchanged.
    if (!zuTryInsert(m_datasets, m_datasets.cbegin() + static_cast<std::ptrdiff_t>(index), dataset))
        return KR_FAILURE;
    // Done only after the list has taken the pointer, so a failed insertion leaves the dataset's
    // database as it was.
    dataset->setDatabase(this);
    return KR_SUCCESS;
}

int krDBMDatabase::push_back_dataset(krDBMDataset* dataset)
{
    // Refused here too, so that a derived insertion never meets null.
    if (!dataset)
        return KR_FAILURE;
    return insert_dataset(dataset, end_dataset());
}

int krDBMDatabase::replace_dataset(krDBMDataset* dataset, const_iterator position)
{
    if (!dataset)
        return KR_FAILURE;
    const std::size_t index = targetIndex(position);
    // There is no entry to replace at the end or for an unlisted dataset, so both are refused
    // here, whereas insertion appends.
    if (index == m_datasets.size())
        return KR_FAILURE;
    // The old dataset is detached while its slot still holds it. The new one is attached last, so
    // replacing a dataset with itself ends with it attached.
    m_datasets[index]->setDatabase(nullptr);
    m_datasets[index] = dataset;
    dataset->setDatabase(this);
    return KR_SUCCESS;
}

int krDBMDatabase::erase_dataset(const_iterator position)
{
    const std::size_t index = targetIndex(position);
    if (index == m_datasets.size())
        return KR_FAILURE;
    // Must precede the erase: afterwards the index names the following dataset or lies past the
    // end. Erasing B from A, B, C leaves C at index 1.
    m_datasets[index]->setDatabase(nullptr);
    m_datasets.erase(m_datasets.cbegin() + static_cast<std::ptrdiff_t>(index));
    return KR_SUCCESS;
}

int krDBMDatabase::addDataset(krDBMDataset* dataset, int index)
{
    // The index must name an existing dataset, before which the new one goes. With A, B, index 1
    // gives A, X, B, while index 2 fails; appending is left to push_back_dataset.
    if (!dataset || index < 0 || static_cast<unsigned int>(index) >= size_dataset())
        return KR_FAILURE;
    // A failed insertion is passed on; any other result of a derived
    // insertion counts as done.
    return insert_dataset(dataset, begin_dataset() + index) == KR_FAILURE ? KR_FAILURE : KR_SUCCESS;
}

int krDBMDatabase::removeDataset(krDBMDataset* dataset)
{
    if (!dataset)
        return KR_FAILURE;
    const std::size_t index = indexOf(dataset);
    if (index == m_datasets.size())
        return KR_FAILURE;
    dataset->setDatabase(nullptr);
    m_datasets.erase(m_datasets.cbegin() + static_cast<std::ptrdiff_t>(index));
    return KR_SUCCESS;
}

int krDBMDatabase::replaceDataset(krDBMDataset* oldDataset, krDBMDataset* newDataset)
{
    if (!oldDataset || !newDataset)
        return KR_FAILURE;
    const std::size_t index = indexOf(oldDataset);
    if (index == m_datasets.size())
        return KR_FAILURE;
    // Detaching comes before attaching, so passing the same dataset twice leaves it attached to
    // this database.
    oldDataset->setDatabase(nullptr);
    newDataset->setDatabase(this);
    m_datasets[index] = newDataset;
    return KR_SUCCESS;
}

zuBase::ClassType* krDBMDatabase::getClassType() const
{
    return s_classType;
}

bool krDBMDatabase::isOfClassType(zuClassType* other) const
{
    return krDBMClassFamily::isOfClassType(s_classType, other);
}

bool krDBMDatabase::isExactClassType(zuClassType* other) const
{
    return krDBMClassFamily::isExactClassType(s_classType, other);
}

zuBase::ClassType* krDBMDatabase::getStaticClassType()
{
    return s_classType;
}

krDBMDatabase::Iterator krDBMDatabase::begin()
{
    return krDBMClassFamily::begin<krDBMDatabase>(s_classType);
}

krDBMDatabase::Iterator krDBMDatabase::end()
{
    return krDBMClassFamily::end<krDBMDatabase>(s_classType);
}

unsigned int krDBMDatabase::size()
{
    return krDBMClassFamily::size(s_classType);
}

bool krDBMDatabase::empty()
{
    return krDBMClassFamily::empty(s_classType);
}

krDBMDatabase* krDBMDatabase::find(const char* name)
{
    return krDBMClassFamily::find<krDBMDatabase>(s_classType, name);
}

krDBMDatabase* krDBMDatabase::find(const char* name, int n)
{
    return krDBMClassFamily::find<krDBMDatabase>(s_classType, name, n);
}

krDBMDatabase* krDBMDatabase::create()
{
    return new krDBMDatabase;  // null when out of memory
}

int krDBMDatabase::initializeClass()
{
    // Both flags are true: databases are tracked, and the record may make them through create().
    // No session is checked here; krDBMModule::initialize opens one around this call.
    const krDBMClassDescription description = {
        "krDBMDatabase", "zuBase", &zuBase::getStaticClassType, &checkBaseClassType, true, true};
    return krDBMClassFamily::initializeClass(s_classType, description, &krDBMDatabase::create);
}

int krDBMDatabase::shutdownClass()
{
    // Also sets s_classType to null, so a second call does nothing and initializeClass can
    // register the class anew.
    return krDBMClassFamily::shutdownClass(s_classType);
}
