#pragma once

#include <cmath>
#include <limits>

// The fling of a released list: friction inside its range, a spring back to the nearer edge
// outside it. Times in seconds, distances in logical pixels.
class BouncingSimulation
{
public:
    static constexpr double toleranceVelocity = 20.0; // 1 / (0.05 s) at a device pixel ratio of 1
    static constexpr double toleranceDistance = 1.0;

    BouncingSimulation() = default;
    BouncingSimulation(double position, double velocity, double leadingExtent, double trailingExtent);

    double x(double t) const;
    double dx(double t) const;
    bool isDone(double t) const;
    // Where the list rests when the simulation is done.
    double finalPosition(double t) const;

private:
    struct Spring {
        double end = 0;
        double c1 = 0, c2 = 0, r1 = 0, r2 = 0;
        void init(double start, double end_, double velocity);
        double x(double t) const { return end + c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t); }
        double dx(double t) const { return c1 * r1 * std::exp(r1 * t) + c2 * r2 * std::exp(r2 * t); }
        bool isDone(double t) const
        {
            return std::abs(x(t) - end) < toleranceDistance && std::abs(dx(t)) < toleranceVelocity;
        }
    };
    struct Friction {
        double position = 0, velocity = 0, dragLog = std::log(0.135);
        double x(double t) const { return position + velocity * std::pow(0.135, t) / dragLog - velocity / dragLog; }
        double dx(double t) const { return velocity * std::pow(0.135, t); }
        double finalX() const { return position - velocity / dragLog; }
        double timeAtX(double x) const { return std::log(dragLog * (x - position) / velocity + 1.0) / dragLog; }
    };

    bool m_springOnly = false;
    bool m_hasSpring = false;
    double m_springTime = std::numeric_limits<double>::infinity();
    Friction m_friction;
    Spring m_spring;
};
