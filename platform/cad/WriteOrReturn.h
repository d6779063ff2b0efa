// The first line of a setter of an object (internal to the cad library): the setter ends
// with the status of beginWrite when the object may not be changed.
#pragma once

#define WRITE_OR_RETURN                                    \
    if (Status s = beginWrite(); s != Status::Success) \
    return s
