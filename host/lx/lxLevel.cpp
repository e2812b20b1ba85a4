/*
 * Stores a level's row and column counts, zero until set.
 */
#include "lxLevel.h"

lxLevel::lxLevel() : m_rows(0), m_columns(0) {}

lxLevel::~lxLevel() = default;

void lxLevel::setDimensions(int rows, int columns)
{
    m_rows = rows;
    m_columns = columns;
}
