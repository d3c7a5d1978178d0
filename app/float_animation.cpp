/*
 * Runs float animations as QVariantAnimation objects owned by a private parent QObject, keeping at
 * most one per property name in running_. Start stops any earlier animation for the name and reads
 * the start value through get. It forwards each step to set, and on finish it sets the exact
 * target and removes itself through Stop. Stop disconnects before stopping so the finished handler
 * cannot run again. It frees with deleteLater because it may be called from inside that handler.
 */
#include "app/float_animation.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QVariantAnimation>

namespace quorvane {

TFloatAnimations::TFloatAnimations() : parent_(std::make_unique<QObject>()) {}

TFloatAnimations::~TFloatAnimations() = default;

bool TFloatAnimations::IsRunning(const std::string& property) const {
    return running_.count(property) != 0;
}

void TFloatAnimations::Stop(const std::string& property) {
    const auto it = running_.find(property);
    if (it == running_.end()) {
        return;
    }
    QVariantAnimation* animation = it->second;
    running_.erase(it);
    animation->disconnect();
    animation->stop();
    animation->deleteLater();
}

QVariantAnimation* TFloatAnimations::Start(const std::string& property, std::function<float()> get,
                                           std::function<void(float)> set, float target,
                                           float seconds) {
    Stop(property);
    auto* animation = new QVariantAnimation(parent_.get());
    animation->setStartValue(static_cast<double>(get()));
    animation->setEndValue(static_cast<double>(target));
    // Seconds become whole milliseconds, truncated: 0.5 gives 500.
    animation->setDuration(static_cast<int>(seconds * 1000));
    QObject::connect(animation, &QVariantAnimation::valueChanged,
                     [set](const QVariant& value) { set(static_cast<float>(value.toDouble())); });
    QObject::connect(animation, &QVariantAnimation::finished, [this, property, set, target] {
        set(target);
        Stop(property);
    });
    running_[property] = animation;
    animation->start();
    return animation;
}

void TFloatAnimations::AnimateFloat(const std::string& property, std::function<float()> get,
                                    std::function<void(float)> set, float target, float seconds) {
    Start(property, std::move(get), std::move(set), target, seconds);
}

void TFloatAnimations::AnimateFloatWait(const std::string& property, std::function<float()> get,
                                        std::function<void(float)> set, float target,
                                        float seconds) {
    // QPointer turns null once the animation is deleted, so the loop never reads a freed object;
    // WaitForMoreEvents sleeps between frames instead of spinning.
    QPointer<QVariantAnimation> animation =
        Start(property, std::move(get), std::move(set), target, seconds);
    // Until this animation has ended or another took its place.
    while (animation && IsRunning(property) && running_[property] == animation.data()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

} // namespace quorvane
