#pragma once
// Everything of the host model in one include.

#include "hostmodel/Boolean.hpp"
#include "hostmodel/Command.hpp"
#include "hostmodel/DataModel.hpp"
#include "hostmodel/Error.hpp"
#include "hostmodel/Grouping.hpp"
#include "hostmodel/Identity.hpp"
#include "hostmodel/ItemKind.hpp"
#include "hostmodel/KernelInformation.hpp"
#include "hostmodel/Menu.hpp"
#include "hostmodel/Method.hpp"
#include "hostmodel/Object.hpp"
#include "hostmodel/Relation.hpp"
#include "hostmodel/Services.hpp"
#include "hostmodel/Value.hpp"
#include "hostmodel/Variable.hpp"
