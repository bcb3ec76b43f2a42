#pragma once
// The operand kinds live with the member registry, whose keys they are part of.

#include "compiler/emit/Operand_kind.h"
