/*
 * Keeps a pointer to the live environment, set by the constructor and cleared by the destructor,
 * for benchmarks that are handed no reference to it.
 */
#include "benchenvironment.h"

#include "pyramid.h"
#include "tiletree.h"

namespace {

BenchEnvironment* g_current = nullptr;

}  // namespace

BenchEnvironment::BenchEnvironment()
{
    g_current = this;
}

BenchEnvironment::~BenchEnvironment()
{
    g_current = nullptr;
}

BenchEnvironment& BenchEnvironment::current()
{
    return *g_current;
}

const TileTree& BenchEnvironment::tileTree()
{
    if (!m_tileTree)
        m_tileTree.reset(new TileTree);
    return *m_tileTree;
}

const Pyramid& BenchEnvironment::pyramid(int layout)
{
    // The layout is also the array index, so only 0 and 1 fit.
    std::unique_ptr<Pyramid>& pyramid = m_pyramids[layout];
    if (!pyramid)
        pyramid.reset(new Pyramid(static_cast<Pyramid::Layout>(layout)));
    return *pyramid;
}
