/*
 * Ties a JvmSession's Begin and End to each test's run.
 */
#include "JvmTest.h"

void JvmTest::SetUp() {
  itsSession.Begin();
  env = itsSession.Env();
}

void JvmTest::TearDown() { itsSession.End(); }
