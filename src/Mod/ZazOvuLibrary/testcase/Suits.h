#pragma once

#include "Mod/ZazOvuLibrary/testcase/TestFrame.h"

namespace tovimar::cad::testcase {

Suit TestConnector();
Suit TestLine2D();
Suit TestLine3D();
Suit TestObjectPool();
Suit TestOrthoNormalBasis();
Suit TestPolygon();
Suit TestTableExt();
Suit TestVector3D();
Suit TestVertex();

// Shared with the inspections.

/// Whether every coordinate plane lifts 2D x and y onto the axes it is named after; logs the
/// verdict.
bool GetCartesianTest();
/// Prints what concat, splice, slice and reverse make of two short lists.
void PrintTableOperations();

}  // namespace tovimar::cad::testcase
