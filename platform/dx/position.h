#pragma once

#include "platform/dx/vector.h"

#include <functional>

namespace quorvane {

// Three floats of a visual object (its position, rotation or scale). Every setter that changes
// a value runs the change callback once; setting the value it already has does nothing.
class TdxPosition {
public:
    explicit TdxPosition(TdxVector initial = {}, std::function<void()> onChange = {})
        : value_(initial), onChange_(std::move(onChange)) {}
    TdxPosition(const TdxPosition&) = delete;
    TdxPosition& operator=(const TdxPosition&) = delete;

    float X() const { return value_.x; }
    float Y() const { return value_.y; }
    float Z() const { return value_.z; }
    void SetX(float x) { SetVector({x, value_.y, value_.z}); }
    void SetY(float y) { SetVector({value_.x, y, value_.z}); }
    void SetZ(float z) { SetVector({value_.x, value_.y, z}); }

    TdxVector Vector() const { return value_; }
    // Sets all three with one change.
    void SetVector(const TdxVector& value) {
        if (value == value_) {
            return;
        }
        value_ = value;
        if (onChange_) {
            onChange_();
        }
    }
    void Assign(const TdxPosition& source) { SetVector(source.value_); }

private:
    TdxVector value_;
    std::function<void()> onChange_;
};

} // namespace quorvane
