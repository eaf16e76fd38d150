#pragma once

// Why a stored value could not be read: the kind of the Failure a JsonReader
// records, whose message begins with the path of the failing member
// ("shapes[2].kind.geo._0.w: Expected a number but found a string").
enum class JsonDecodeError { keyNotFound, typeMismatch, valueNotFound, dataCorrupted };
