/*
 * Tests the iterators over a record's instance list: the plain one, which yields zuBase pointers,
 * and the adaptor, which yields pointers to a chosen class. Given only a record they start at its
 * first instance; given a list position as well, they start there. Objects unlist themselves when
 * destroyed, so they are released before the record is deleted.
 */
#include "zuBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Member : public zuBase {
public:
    explicit Member(zuBase::ClassType* record) : m_record(record) { registerInstance(m_record); }

protected:
    ~Member() override { unregisterInstance(m_record); }

private:
    zuBase::ClassType* m_record;
};

using Iterator = zuBase::ConstIteratorInstanceImpl;
using Adaptor = zuBase::ConstIteratorInstanceAdaptor<Member>;

TEST(zuInstanceIterator, VisitsObjectsInRegistrationOrder)
{
    zuBase::ClassType* record =
        new zuBase::ClassType("zuInstanceIteratorTest.Member", nullptr, zuFunctorR<zuBase*>(), true, false);
    // A braced list is evaluated from left to right, so the array order is also the registration
    // order.
    Member* objects[] = {new Member(record), new Member(record), new Member(record)};

    std::vector<zuBase*> visited;
    const Iterator end(record, record->end_instance());
    for (Iterator it(record); !(it == end); ++it)
        visited.push_back(*it);
    EXPECT_EQ((std::vector<zuBase*>{objects[0], objects[1], objects[2]}), visited);

    std::vector<Member*> typed;
    // The same walk as above, but the adaptor spares the caller the cast to Member.
    for (Adaptor it(record), last(record, record->end_instance()); it != last; ++it)
        typed.push_back(*it);
    EXPECT_EQ((std::vector<Member*>{objects[0], objects[1], objects[2]}), typed);

    // Copies move independently; the end position dereferences to null and
    // stays put when stepped.
    Iterator a(record);
    // The copy shares the position but not later steps: after one step it is at objects[1] while
    // the source stays at objects[0].
    Iterator b(a);
    ++b;
    EXPECT_EQ(objects[0], *a);
    EXPECT_EQ(objects[1], *b);
    a = b;
    EXPECT_TRUE(a == b);
    Iterator atEnd(end);
    EXPECT_EQ(nullptr, *atEnd);
    ++atEnd;
    EXPECT_TRUE(atEnd == end);

    for (Member* object : objects)
        object->unref();
    // The end position was taken while three objects were listed and must still be valid once the
    // list is empty.
    EXPECT_TRUE(Iterator(record) == end);
    delete record;
}

TEST(zuInstanceIterator, IteratorsFromANullRecordAreEqualAndEmpty)
{
    zuBase::ClassType* record =
        new zuBase::ClassType("zuInstanceIteratorTest.Empty", nullptr, zuFunctorR<zuBase*>(), true, false);
    const Iterator first(nullptr);
    Iterator second(nullptr);
    EXPECT_TRUE(first == second);
    EXPECT_EQ(nullptr, *first);
    ++second;
    EXPECT_TRUE(first == second);
    // Both yield null when dereferenced, yet an iterator without a record differs from one on an
    // empty record.
    EXPECT_FALSE(first == Iterator(record));
    EXPECT_TRUE(Adaptor(nullptr) == Adaptor(nullptr));
    // An empty record: begin equals end.
    EXPECT_TRUE(Iterator(record) == Iterator(record, record->end_instance()));
    delete record;
}

}  // namespace
