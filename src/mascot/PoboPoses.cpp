#include "PoboPoses.h"

namespace PoboPoses {

const QList<PoboPose> &all() {
  static const QList<PoboPose> poses{
      {QStringLiteral("normal"), 149, 145, 0},     {QStringLiteral("piscando"), 152, 145, 0},
      {QStringLiteral("feliz"), 167, 145, 0},      {QStringLiteral("surpreso"), 155, 145, 0},
      {QStringLiteral("pensando"), 157, 145, 0},   {QStringLiteral("ideia"), 176, 145, 0},
      {QStringLiteral("celebrando"), 170, 145, 0}, {QStringLiteral("acenando"), 175, 145, 0},
      {QStringLiteral("laptop"), 192, 143, 0},     {QStringLiteral("documento"), 176, 143, 0},
      {QStringLiteral("checklist"), 166, 143, 0},  {QStringLiteral("apontando"), 176, 143, 0},
      {QStringLiteral("correndo"), 205, 143, 1},   {QStringLiteral("dormindo"), 166, 143, 0},
      {QStringLiteral("lupa"), 177, 143, 0},       {QStringLiteral("coracao"), 157, 143, 0},
      {QStringLiteral("giro34"), 181, 177, -1},
  };
  return poses;
}

std::optional<PoboPose> info(const QString &name) {
  for (const PoboPose &pose : all())
    if (pose.name == name) return pose;
  return std::nullopt;
}

}  // namespace PoboPoses
