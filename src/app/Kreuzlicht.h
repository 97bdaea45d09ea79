// The program's main block, callable from the entry point and from tests.
#pragma once

int KreuzlichtMain();
