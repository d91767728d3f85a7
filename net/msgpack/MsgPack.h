// The whole packet element tree in one include: element kinds, factories, Serializer,
// Deserializer.
#pragma once

#include "net/msgpack/Array.h"
#include "net/msgpack/ArrayHeader.h"
#include "net/msgpack/Binary.h"
#include "net/msgpack/Deserializer.h"
#include "net/msgpack/Element.h"
#include "net/msgpack/Extended.h"
#include "net/msgpack/Factory.h"
#include "net/msgpack/Map.h"
#include "net/msgpack/MapHeader.h"
#include "net/msgpack/Number.h"
#include "net/msgpack/Primitive.h"
#include "net/msgpack/Serializer.h"
#include "net/msgpack/String.h"
