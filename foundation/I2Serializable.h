#pragma once
// Objects that store and load themselves through one method for both
// directions; the archive's storing flag says which.
class C2Archive;

class I2Serializable
{
public:
    virtual ~I2Serializable() = default;
    virtual void Serialize(C2Archive& archive) = 0;
};
