/*
 * Defines the empty constructor and the virtual destructor that deletes clones.
 */
#include "GxTransform2D.h"

GxTransform2D::GxTransform2D() = default;
GxTransform2D::~GxTransform2D() = default;
