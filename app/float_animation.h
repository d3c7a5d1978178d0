#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QVariantAnimation;

namespace quorvane {

// Float property animations on the event loop, one at a time per property name: starting one
// stops the running animation of the same property first.
class TFloatAnimations {
public:
    TFloatAnimations();
    ~TFloatAnimations();

    // Animates from the current value (read by get) to target over seconds, calling set at every
    // step and with the target at the end. Returns at once.
    void AnimateFloat(const std::string& property, std::function<float()> get,
                      std::function<void(float)> set, float target, float seconds);
    // The same, but returns only when the animation has ended, processing events meanwhile.
    void AnimateFloatWait(const std::string& property, std::function<float()> get,
                          std::function<void(float)> set, float target, float seconds);
    bool IsRunning(const std::string& property) const;

private:
    QVariantAnimation* Start(const std::string& property, std::function<float()> get,
                             std::function<void(float)> set, float target, float seconds);
    void Stop(const std::string& property);

    std::map<std::string, QVariantAnimation*> running_;
    std::unique_ptr<QObject> parent_;
};

} // namespace quorvane
